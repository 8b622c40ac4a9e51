#include "platform/json_text.h"

#include <algorithm>
#include <charconv>
#include <utility>

namespace quorvane {
namespace {

// Pieces of text gathered before they go to the sink, which is called far
// less often than once per value.
constexpr std::size_t kBufferSize = 16 * 1024;

// A longer text is escaped a slice at a time, so that no text is ever copied
// whole (an agent prompt can be as large as the document).
constexpr std::size_t kSliceSize = 64 * 1024;

constexpr std::string_view kSpaces = "                                ";

bool is_continuation_byte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Where the slice of a long text that starts at `from` ends: before a byte
// that no UTF-8 sequence can continue. A sequence cut short there is
// replaced by U+FFFD, and that byte read afresh, whether or not the text is
// cut at it, so the slices escape to the same bytes as the whole text.
std::size_t slice_end(std::string_view text, std::size_t from) {
  std::size_t end = std::min(text.size(), from + kSliceSize);
  while (end < text.size() && is_continuation_byte(text[end])) ++end;
  return end;
}

}  // namespace

// The library's own serializer escapes every text, so that texts come out
// byte for byte as its dump writes them, invalid UTF-8 replaced the same way.
struct JsonWriter::Escaper {
  struct Output final : nlohmann::detail::output_adapter_protocol<char> {
    explicit Output(JsonWriter& writer) : writer(writer) {}
    // The serializer writes a text's two quotes as single characters and
    // everything else in runs; the writer sets the quotes itself, once
    // around all slices of a text.
    void write_character(char) override {}
    void write_characters(const char* text, std::size_t length) override {
      writer.put(std::string_view(text, length));
    }
    JsonWriter& writer;
  };

  explicit Escaper(JsonWriter& writer)
      : output(std::make_shared<Output>(writer)),
        serializer(output, ' ', nlohmann::json::error_handler_t::replace) {}

  void escape(std::string_view text) {
    slice.get_ref<std::string&>().assign(text.data(), text.size());
    serializer.dump(slice, false, false, 0);
  }

  std::shared_ptr<Output> output;
  nlohmann::detail::serializer<Json> serializer;
  Json slice = std::string();  // reused, so a text costs no allocation of its own
};

JsonWriter::JsonWriter(JsonSink sink)
    : sink_(std::move(sink)), escaper_(std::make_unique<Escaper>(*this)) {
  buffer_.reserve(kBufferSize);
}

JsonWriter::~JsonWriter() = default;

void JsonWriter::begin_object() {
  before_value();
  put("{");
  has_members_.push_back(false);
}

void JsonWriter::end_object() { close('}'); }

void JsonWriter::begin_array() {
  before_value();
  put("[");
  has_members_.push_back(false);
}

void JsonWriter::end_array() { close(']'); }

void JsonWriter::key(std::string_view name) {
  before_value();
  put("\"");
  escaper_->escape(name);
  put("\": ");
  after_key_ = true;
}

void JsonWriter::string(std::string_view text) {
  before_value();
  put("\"");
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t end = slice_end(text, pos);
    escaper_->escape(text.substr(pos, end - pos));
    pos = end;
  }
  put("\"");
  end_of_value();
}

void JsonWriter::number(std::uint64_t value) {
  before_value();
  char digits[20];
  const auto [end, error] = std::to_chars(digits, digits + sizeof digits, value);
  put(std::string_view(digits, static_cast<std::size_t>(end - digits)));
  end_of_value();
}

void JsonWriter::boolean(bool value) {
  before_value();
  put(value ? "true" : "false");
  end_of_value();
}

// Every member and element starts on a line of its own; a value that follows
// its key stays on the key's line.
void JsonWriter::before_value() {
  if (after_key_) {
    after_key_ = false;
    return;
  }
  if (has_members_.empty()) return;
  put(has_members_.back() ? ",\n" : "\n");
  has_members_.back() = true;
  put_indent();
}

// An empty object or array closes on the line it opened: {} and [].
void JsonWriter::close(char bracket) {
  const bool had_members = has_members_.back();
  has_members_.pop_back();
  if (had_members) {
    put("\n");
    put_indent();
  }
  put(std::string_view(&bracket, 1));
  end_of_value();
}

void JsonWriter::scalar(const Json& value) {
  before_value();
  escaper_->serializer.dump(value, false, false, 0);
  end_of_value();
}

void JsonWriter::put(std::string_view text) {
  if (buffer_.size() + text.size() > kBufferSize) flush();
  if (text.size() >= kBufferSize) {
    sink_(text);
  } else {
    buffer_ += text;
  }
}

void JsonWriter::put_indent() {
  for (std::size_t width = 2 * has_members_.size(); width > 0;) {
    const std::size_t part = std::min(width, kSpaces.size());
    put(kSpaces.substr(0, part));
    width -= part;
  }
}

// The outermost value is complete: the whole document is in the sink.
void JsonWriter::end_of_value() {
  if (has_members_.empty()) flush();
}

void JsonWriter::flush() {
  if (buffer_.empty()) return;
  sink_(buffer_);
  buffer_.clear();
}

std::string render_json_text(const std::function<void(JsonWriter&)>& write) {
  std::size_t size = 0;
  {
    JsonWriter measure([&](std::string_view piece) { size += piece.size(); });
    write(measure);
  }
  std::string text;
  text.reserve(size);
  {
    JsonWriter fill([&](std::string_view piece) { text += piece; });
    write(fill);
  }
  return text;
}

std::string to_json_text(const Json& document) {
  return render_json_text([&](JsonWriter& json) {
    const auto write = [&json](const auto& self, const Json& value) -> void {
      if (value.is_object()) {
        json.begin_object();
        for (const auto& [name, member] : value.get_ref<const Json::object_t&>()) {
          json.key(name);
          self(self, member);
        }
        json.end_object();
      } else if (value.is_array()) {
        json.begin_array();
        for (const Json& element : value.get_ref<const Json::array_t&>()) self(self, element);
        json.end_array();
      } else if (value.is_string()) {
        json.string(value.get_ref<const std::string&>());
      } else {
        json.scalar(value);
      }
    };
    write(write, document);
  });
}

}  // namespace quorvane
