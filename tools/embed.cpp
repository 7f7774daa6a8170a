// Build tool: the one way the program takes files into its binaries. It
// writes an assembler file that includes their bytes (.incbin) plus the C++
// that reaches them; cmake/Embed.cmake runs it.
//
//   zorv-embed OUTDIR kind:name:path...
//     The build-time data of one program variant (zorv_add_embedded):
//     OUTDIR/embedded.S and OUTDIR/embedded_index.cpp, which defines the
//     accessors that src/core/context/embedded.hpp declares.
//     kinds: text (bytes as they are), rgba (PNG decoded to 8-bit RGBA),
//            brotli (Brotli-compressed), script (page script text; its name
//            is "<name>,<all|top>,<always|enable_find>", and the scripts'
//            order is the injection order).
//
//   zorv-embed --files OUTDIR NAMESPACE HEADER name:path...
//     The files a layer keeps beside its code (zorv_embed_files): markup,
//     style sheets, D-Bus interface descriptions, scripts.
//     OUTDIR/files.S and OUTDIR/HEADER, which declares in NAMESPACE one
//     `std::string_view name()` per file. The header includes nothing of the
//     project, so any target can use it, the web-process extension too.
//
// Every embedded blob is followed by a NUL byte outside its view (so text
// can go where a C string is wanted) and its symbols are hidden: a shared
// module that embeds files does not export them.
#include <brotli/encode.h>
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void write_file(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

void make_directory(const std::string& dir) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) throw std::runtime_error("cannot create " + dir + ": " + ec.message());
}

std::string png_to_rgba(const std::string& path) {
  GError* err = nullptr;
  GdkPixbuf* pb = gdk_pixbuf_new_from_file(path.c_str(), &err);
  if (!pb) throw std::runtime_error("cannot decode " + path + ": " + (err ? err->message : "?"));
  GdkPixbuf* rgba = gdk_pixbuf_get_has_alpha(pb) ? g_object_ref(pb) : gdk_pixbuf_add_alpha(pb, FALSE, 0, 0, 0);
  int w = gdk_pixbuf_get_width(rgba), h = gdk_pixbuf_get_height(rgba);
  int stride = gdk_pixbuf_get_rowstride(rgba);
  if (w != 512 || h != 512 || gdk_pixbuf_get_bits_per_sample(rgba) != 8)
    throw std::runtime_error(path + " must be a 512x512 8-bit image");
  const guchar* px = gdk_pixbuf_read_pixels(rgba);
  std::string out;
  out.reserve(static_cast<size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y) out.append(reinterpret_cast<const char*>(px + y * stride), static_cast<size_t>(w) * 4);
  g_object_unref(rgba);
  g_object_unref(pb);
  return out;
}

std::string brotli(const std::string& in) {
  size_t size = BrotliEncoderMaxCompressedSize(in.size());
  std::string out(size, '\0');
  if (!BrotliEncoderCompress(BROTLI_MAX_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_TEXT, in.size(),
                             reinterpret_cast<const uint8_t*>(in.data()), &size,
                             reinterpret_cast<uint8_t*>(out.data())))
    throw std::runtime_error("brotli compression failed");
  out.resize(size);
  return out;
}

// "'sha256-<Base64 of the SHA-256 digest>'", the hash-source form of
// Content Security Policy.
std::string csp_hash(const std::string& bytes) {
  GChecksum* sum = g_checksum_new(G_CHECKSUM_SHA256);
  g_checksum_update(sum, reinterpret_cast<const guchar*>(bytes.data()), static_cast<gssize>(bytes.size()));
  guint8 digest[32];
  gsize len = sizeof digest;
  g_checksum_get_digest(sum, digest, &len);
  g_checksum_free(sum);
  gchar* b64 = g_base64_encode(digest, len);
  std::string out = std::string("'sha256-") + b64 + "'";
  g_free(b64);
  return out;
}

// The text of an assembler string: the path of a file to include.
std::string asm_string(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    if (c == '\n') throw std::runtime_error("a line end in a path: " + text);
    out += c;
  }
  return out + "\"";
}

// The assembler file: each blob a hidden symbol `sym` at its first byte,
// `sym_end` after its last one, then a NUL byte.
class Blobs {
 public:
  explicit Blobs(std::string dir) : dir_(std::move(dir)) { asm_ << "\t.section .rodata\n"; }

  void add(const std::string& sym, const std::string& bytes) {
    std::string bin = dir_ + "/" + sym + ".bin";
    write_file(bin, bytes);
    asm_ << "\t.global " << sym << "\n\t.hidden " << sym << "\n\t.balign 16\n"
         << sym << ":\n\t.incbin " << asm_string(bin) << "\n\t.global " << sym << "_end\n\t.hidden " << sym << "_end\n"
         << sym << "_end:\n\t.byte 0\n";
  }

  void write(const std::string& name) {
    asm_ << "\t.section .note.GNU-stack,\"\",@progbits\n";
    write_file(dir_ + "/" + name, asm_.str());
  }

 private:
  std::string dir_;
  std::ostringstream asm_;
};

// zorv-embed OUTDIR kind:name:path...
void embed_program_data(const std::string& dir, const std::vector<std::string>& args) {
  Blobs blobs(dir);
  std::ostringstream idx;
  idx << "// Generated by zorv-embed.\n#include \"core/context/embedded.hpp\"\n#include <cstring>\n\n"
      << "extern \"C\" {\n";
  std::vector<std::pair<std::string, std::string>> entries;     // kind, name
  std::vector<std::pair<std::string, std::string>> csp_hashes;  // asset name, hash-source
  struct ScriptRow {
    std::string name, frames, condition;
  };
  std::vector<ScriptRow> script_rows;
  for (const std::string& a : args) {
    auto c1 = a.find(':'), c2 = a.find(':', c1 + 1);
    if (c1 == std::string::npos || c2 == std::string::npos) throw std::runtime_error("not kind:name:path: " + a);
    std::string kind = a.substr(0, c1), name = a.substr(c1 + 1, c2 - c1 - 1), path = a.substr(c2 + 1);
    std::string frames, condition;
    if (kind == "script") {
      auto p1 = name.find(','), p2 = name.find(',', p1 + 1);
      if (p1 == std::string::npos || p2 == std::string::npos)
        throw std::runtime_error("script row without frames: " + a);
      frames = name.substr(p1 + 1, p2 - p1 - 1);
      condition = name.substr(p2 + 1);
      name = name.substr(0, p1);
      script_rows.push_back({name, frames, condition});
    }
    std::string bytes = read_file(path);
    if (kind == "rgba") {
      bytes = png_to_rgba(path);
    } else if (kind == "brotli") {
      // The asset's Content-Security-Policy hash is of the bytes as served.
      csp_hashes.emplace_back(name, csp_hash(bytes));
      bytes = brotli(bytes);
    }
    std::string sym = (kind == "script" ? "zorv_script_" : "zorv_res_") + name;
    blobs.add(sym, bytes);
    idx << "extern const unsigned char " << sym << "[];\nextern const unsigned char " << sym << "_end[];\n";
    entries.emplace_back(kind, name);
  }
  idx << "}\n\nnamespace zorv::embedded {\nnamespace {\n"
      << "std::string_view text(const unsigned char* b, const unsigned char* e) {\n"
      << "  return {reinterpret_cast<const char*>(b), static_cast<size_t>(e - b)};\n}\n"
      << "std::span<const std::uint8_t> bytes(const unsigned char* b, const unsigned char* e) {\n"
      << "  return {b, static_cast<size_t>(e - b)};\n}\n}  // namespace\n\n";
  auto accessor = [&](const std::string& fn, const std::string& name, bool is_text) {
    std::string sym = "zorv_res_" + name;
    idx << (is_text ? "std::string_view " : "std::span<const std::uint8_t> ") << fn << "() { return "
        << (is_text ? "text(" : "bytes(") << sym << ", " << sym << "_end); }\n";
  };
  accessor("zorv_json", "zorv_json", true);
  accessor("shell_config_json", "shell_config_json", true);
  accessor("capability_json", "capability_json", true);
  accessor("window_icon_rgba", "window_icon", false);
  accessor("tray_icon_rgba", "tray_icon", false);
  accessor("cli_js_brotli", "cli_js", false);
  for (auto& [name, hash] : csp_hashes)
    idx << "std::string_view " << name << "_csp_hash() { return \"" << hash << "\"; }\n";
  idx << "\nstd::string_view page_script(std::string_view name) {\n";
  for (auto& [kind, name] : entries)
    if (kind == "script")
      idx << "  if (name == \"" << name << "\") return text(zorv_script_" << name << ", zorv_script_" << name
          << "_end);\n";
  idx << "  return {};\n}\n\n";
  idx << "std::span<const PageScriptRow> page_scripts() {\n  static const PageScriptRow rows[] = {\n";
  for (auto& r : script_rows)
    idx << "      {\"" << r.name << "\", " << (r.frames == "all" ? "true" : "false")
        << ", ScriptCondition::" << (r.condition == "enable_find" ? "EnableFind" : "Always") << ", text(zorv_script_"
        << r.name << ", zorv_script_" << r.name << "_end)},\n";
  idx << "      {}};\n  return std::span<const PageScriptRow>(rows, " << script_rows.size() << ");\n}\n\n";
  idx << "}  // namespace zorv::embedded\n";
  blobs.write("embedded.S");
  write_file(dir + "/embedded_index.cpp", idx.str());
}

// zorv-embed --files OUTDIR NAMESPACE HEADER name:path...
void embed_files(const std::string& dir, const std::string& ns, const std::string& header,
                 const std::vector<std::string>& args) {
  static const std::regex identifier("[A-Za-z_][A-Za-z0-9_]*");
  static const std::regex qualified("[A-Za-z_][A-Za-z0-9_]*(::[A-Za-z_][A-Za-z0-9_]*)*");
  if (!std::regex_match(ns, qualified)) throw std::runtime_error("not a C++ namespace: " + ns);
  if (header.empty() || header.find('/') != std::string::npos) throw std::runtime_error("not a file name: " + header);
  // One prefix per namespace: two targets that embed files cannot clash.
  std::string prefix = "zorv_file_" + std::regex_replace(ns, std::regex("::"), "_") + "_";

  Blobs blobs(dir);
  std::ostringstream decls, accessors;
  std::vector<std::string> names;
  for (const std::string& a : args) {
    auto colon = a.find(':');
    std::string name = a.substr(0, colon);
    if (colon == std::string::npos || !std::regex_match(name, identifier))
      throw std::runtime_error("not name:path with a C++ name: " + a);
    for (const auto& n : names)
      if (n == name) throw std::runtime_error("the name " + name + " is given twice");
    names.push_back(name);
    std::string path = a.substr(colon + 1);
    std::string bytes = read_file(path);
    std::string sym = prefix + name;
    blobs.add(sym, bytes);
    decls << "extern const char " << sym << "[] __attribute__((visibility(\"hidden\")));\n";
    accessors << "\n// " << path << "\ninline std::string_view " << name << "() { return {" << sym << ", "
              << bytes.size() << "u}; }\n";
  }
  blobs.write("files.S");

  std::ostringstream h;
  h << "// Generated by zorv-embed (cmake/Embed.cmake): the files below, linked\n"
    << "// into this target. Each view holds a file's bytes as they are; a NUL\n"
    << "// byte follows them, outside the view, so data() is also a C string.\n"
    << "#pragma once\n\n#include <string_view>\n\nextern \"C\" {\n"
    << decls.str() << "}\n\nnamespace " << ns << " {\n"
    << accessors.str() << "\n}  // namespace " << ns << "\n";
  write_file(dir + "/" + header, h.str());
}

}  // namespace

int main(int argc, char** argv) try {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() >= 4 && args[0] == "--files") {
    make_directory(args[1]);
    embed_files(args[1], args[2], args[3], std::vector<std::string>(args.begin() + 4, args.end()));
    return 0;
  }
  if (args.empty() || args[0].starts_with("--")) {
    std::cerr << "usage: zorv-embed OUTDIR kind:name:path...\n"
                 "       zorv-embed --files OUTDIR NAMESPACE HEADER name:path...\n";
    return 2;
  }
  make_directory(args[0]);
  embed_program_data(args[0], std::vector<std::string>(args.begin() + 1, args.end()));
  return 0;
} catch (const std::exception& e) {
  std::cerr << "zorv-embed: " << e.what() << "\n";
  return 1;
}
