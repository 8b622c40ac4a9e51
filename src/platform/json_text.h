// The one JSON text form of every document quorvane writes: two-space
// indentation, members in the order written, no trailing line end.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace quorvane {

using Json = nlohmann::ordered_json;

// Where a JsonWriter's text goes, piece by piece, in document order.
using JsonSink = std::function<void(std::string_view)>;

// Writes a JSON document value by value, so that no tree of the whole
// document is ever held beside its text. The caller names members and values
// in document order; the writer lays them out and escapes the texts. Invalid
// UTF-8 in a text (a file name, a manifest text) is written as U+FFFD rather
// than ending the run.
class JsonWriter {
 public:
  explicit JsonWriter(JsonSink sink);
  ~JsonWriter();
  JsonWriter(const JsonWriter&) = delete;
  JsonWriter& operator=(const JsonWriter&) = delete;

  void begin_object();
  void end_object();
  void begin_array();
  void end_array();
  // Names the object member whose value comes next.
  void key(std::string_view name);
  void string(std::string_view text);
  void number(std::uint64_t value);
  void boolean(bool value);

 private:
  struct Escaper;
  friend std::string to_json_text(const Json& document);

  void before_value();
  void close(char bracket);
  void scalar(const Json& value);
  void put(std::string_view text);
  void put_indent();
  void end_of_value();
  void flush();

  JsonSink sink_;
  std::unique_ptr<Escaper> escaper_;
  std::string buffer_;             // text not yet handed to the sink
  std::vector<bool> has_members_;  // one per open object or array
  bool after_key_ = false;
};

// The text of the document that `write` writes, held in one string of exactly
// its size: the document is written twice, once to measure it and once to
// fill the string, because a string that grows by doubling holds the old
// and the new buffer at once while it copies.
std::string render_json_text(const std::function<void(JsonWriter&)>& write);

// A generic JSON value in the same text form.
std::string to_json_text(const Json& document);

}  // namespace quorvane
