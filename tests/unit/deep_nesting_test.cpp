// Documents that nest arrays and objects very deep: every JSON reader of the
// program reads them (or refuses them with its usual error) without running
// out of stack, also when it tears down what it read. Each reader runs on a
// thread with a 1 MiB stack, so that a reader that spends a call per level
// fails here at a depth well within what a document can hold (a recursive
// teardown needs about 32 bytes of stack per level).
#include <gtest/gtest.h>
#include <pthread.h>

#include <functional>
#include <string>

#include "core/acl/acl.hpp"
#include "core/commands/args.hpp"
#include "core/config.hpp"
#include "core/context/shell_config.hpp"

namespace zorv {
namespace {

constexpr size_t kDepth = 200000;
constexpr size_t kStack = 1 << 20;

void run_on_small_stack(const std::function<void()>& body) {
  pthread_attr_t attr;
  ASSERT_EQ(pthread_attr_init(&attr), 0);
  ASSERT_EQ(pthread_attr_setstacksize(&attr, kStack), 0);
  pthread_t thread;
  auto entry = [](void* arg) -> void* {
    (*static_cast<const std::function<void()>*>(arg))();
    return nullptr;
  };
  ASSERT_EQ(pthread_create(&thread, &attr, entry, const_cast<std::function<void()>*>(&body)), 0);
  pthread_attr_destroy(&attr);
  pthread_join(thread, nullptr);
}

std::string arrays(size_t depth, bool closed = true) {
  return std::string(depth, '[') + (closed ? std::string(depth, ']') : std::string());
}

std::string objects(size_t depth) {
  std::string text;
  for (size_t i = 0; i < depth; ++i) text += R"({"a":)";
  text += "0";
  text += std::string(depth, '}');
  return text;
}

// A document of the required keys with `extra` under an undeclared key.
std::string zorv_document(const std::string& extra) {
  return R"({"windows": [{"url": "https://a.example/", "hide_title_bar": false, "fullscreen": false,)"
         R"( "maximize": false, "width": 800, "height": 600, "resizable": true, "url_type": "web",)"
         R"( "always_on_top": false, "dark_mode": false, "disabled_web_shortcuts": false,)"
         R"( "activation_shortcut": "", "hide_on_close": false, "incognito": false, "enable_wasm": false,)"
         R"( "start_to_tray": false}], "user_agent": {"macos": "m", "linux": "l", "windows": "w"},)"
         R"( "system_tray": {"macos": false, "linux": true, "windows": false},)"
         R"( "system_tray_path": "tray.png", "proxy_url": "", "extra": )" +
         extra + "}";
}

TEST(DeepNesting, ConfigurationDocument) {
  struct Case {
    const char* name;
    std::string text;
    const char* error;  // nullptr: reads
  };
  const Case cases[] = {
      {"nested arrays as the whole document", arrays(kDepth), "invalid type: sequence, expected a string"},
      {"unclosed arrays as the whole document", arrays(kDepth, false), "invalid type: sequence, expected a string"},
      {"unclosed arrays under an undeclared key", zorv_document(arrays(kDepth, false)),
       "syntax error while parsing value"},
      {"nested arrays under an undeclared key", zorv_document(arrays(kDepth)), nullptr},
      {"nested objects under an undeclared key", zorv_document(objects(kDepth)), nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    run_on_small_stack([&] {
      Result<ZorvConfig> config = parse_zorv_config(c.text);
      if (c.error) {
        ASSERT_FALSE(config.ok());
        EXPECT_NE(config.error().message.find(c.error), std::string::npos) << config.error().message;
      } else {
        ASSERT_TRUE(config.ok()) << config.error().message;
        EXPECT_EQ(config->windows.at(0).url, "https://a.example/");
      }
    });
  }
}

TEST(DeepNesting, ShellConfigurationAndCapabilityDocuments) {
  run_on_small_stack([] {
    auto shell = parse_shell_config(R"({"identifier": "com.example.x", "extra": )" + arrays(kDepth) + "}");
    ASSERT_TRUE(shell.ok()) << shell.error().message;
    EXPECT_EQ(shell->identifier, "com.example.x");
    EXPECT_FALSE(parse_shell_config(arrays(kDepth)).ok());
    EXPECT_FALSE(parse_shell_config(arrays(kDepth, false)).ok());

    auto capability = acl::parse_capability(R"({"identifier": "x", "windows": ["zorv"], "permissions": [],)"
                                            R"( "extra": )" +
                                            objects(kDepth) + "}");
    ASSERT_TRUE(capability.ok()) << capability.error().message;
    EXPECT_EQ(capability->identifier, "x");
    EXPECT_FALSE(acl::parse_capability(arrays(kDepth)).ok());
  });
}

// What a page sends with a command is read on the main thread: nesting
// beyond the limit is not read at all, up to it everything is.
TEST(DeepNesting, PageCommandArguments) {
  run_on_small_stack([] {
    PageArguments args = parse_page_arguments(R"({"url": "https://a.test/", "deep": )" + arrays(kDepth) + "}");
    EXPECT_TRUE(args.value.is_null());
    PageArguments unclosed = parse_page_arguments(arrays(kDepth, false));
    EXPECT_TRUE(unclosed.value.is_null());
    // At the limit: the object and its innermost array.
    PageArguments deepest =
        parse_page_arguments(R"({"url": "https://a.test/", "deep": )" + arrays(kMaxArgumentDepth - 1) + "}");
    ASSERT_TRUE(deepest.value.is_object());
    EXPECT_EQ(deepest.value.at("url"), "https://a.test/");
    EXPECT_TRUE(parse_page_arguments(R"({"url": "https://a.test/", "deep": )" + arrays(kMaxArgumentDepth) + "}")
                    .value.is_null());
    // What follows a NUL is not read by the depth scan either: the text is no JSON, shallow or deep.
    using namespace std::string_literals;
    EXPECT_TRUE(parse_page_arguments(R"({"url": "https://a.test/"})" + "\0"s + "[[[[").value.is_null());
    EXPECT_TRUE(parse_page_arguments(R"({"url": "https://a.test/"})" + "\0"s + arrays(kDepth)).value.is_null());
    // Brackets inside strings are text.
    PageArguments quoted = parse_page_arguments(R"({"t": ")" + std::string(100000, '[') + R"(\"]"})");
    ASSERT_TRUE(quoted.value.is_object());
    EXPECT_EQ(quoted.value.at("t").get<std::string>().size(), 100002u);
  });
}

}  // namespace
}  // namespace zorv
