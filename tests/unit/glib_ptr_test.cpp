#include "base/glib_ptr.hpp"

#include <gtest/gtest.h>

#include <utility>

namespace zorv {
namespace {

// A GVariant whose bytes report when the variant lets go of them, so a test
// sees whether an owner freed it, once, or leaked it.
struct Watched {
  int freed = 0;
  GVariant* make() {
    static const guint32 number = 7;
    return g_variant_new_from_data(
        G_VARIANT_TYPE_UINT32, &number, sizeof number, TRUE,
        [](gpointer self) { ++static_cast<Watched*>(self)->freed; }, this);
  }
};

TEST(OwnedVariant, TakesFloatingAndFullReferencesAlikeAndFreesOnce) {
  struct Case {
    const char* name;
    bool full;  // a full reference (as a call returns) rather than a floating one
  };
  for (const Case& c : {Case{"floating", false}, Case{"full reference", true}}) {
    SCOPED_TRACE(c.name);
    Watched watched;
    GVariant* raw = watched.make();
    if (c.full) raw = g_variant_ref_sink(raw);
    {
      GVariantPtr owned = owned_variant(raw);
      EXPECT_FALSE(g_variant_is_floating(owned.get()));
      EXPECT_EQ(g_variant_get_uint32(owned.get()), 7u);
      EXPECT_EQ(watched.freed, 0);
    }
    EXPECT_EQ(watched.freed, 1);
  }
  EXPECT_EQ(owned_variant(nullptr), nullptr);
}

int frees = 0;
void count_free(int* p) {
  ++frees;
  delete p;
}

TEST(OwnedPtr, FreesWithItsFunctionOnceAndNeverForNull) {
  frees = 0;
  {
    OwnedPtr<int, count_free> none;
    OwnedPtr<int, count_free> one(new int(1));
    OwnedPtr<int, count_free> moved = std::move(one);
    EXPECT_EQ(one, nullptr);
  }
  EXPECT_EQ(frees, 1);
}

TEST(GListPtr, FreesEveryElementAndTheList) {
  frees = 0;
  {
    GListPtr<count_free> list;
    GList* raw = nullptr;
    for (int i = 0; i < 3; ++i) raw = g_list_prepend(raw, new int(i));
    list.reset(raw);
  }
  EXPECT_EQ(frees, 3);
}

TEST(OutPtr, FillsTheOwnerFromAnOutParameter) {
  GErrorPtr err;
  GCharPtr contents;
  EXPECT_FALSE(g_file_get_contents("/nonexistent/zorv-owner-test", out_ptr(contents), nullptr, out_ptr(err)));
  ASSERT_NE(err, nullptr);
  EXPECT_TRUE(g_error_matches(err.get(), G_FILE_ERROR, G_FILE_ERROR_NOENT));
  EXPECT_EQ(contents, nullptr);
}

}  // namespace
}  // namespace zorv
