/*
 * Parses manifest text as TOML and words the errors both manifest readers report, each prefixed
 * with "line L, column C: " when the node or parse failure carries a position. parse_toml first
 * screens the text for over-deep dotted keys before the TOML library sees it. invalid_type shows
 * the offending value through describe, quoted and plain_float.
 */
#include "manifest/toml_errors.h"

#include <array>
#include <charconv>
#include <exception>
#include <new>
#include <sstream>

#include <fmt/format.h>

#include "manifest/toml_key_depth.h"
#include "platform/unicode.h"

namespace quorvane {
namespace {

// Each code point is copied as its own bytes with three exceptions. A quote or backslash gets a
// backslash before it, and a code point that is_escaped_char flags is written by
// append_char_escape. The result is wrapped in double quotes.
std::string quoted(std::string_view text) {
  std::string out = "\"";
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t start = pos;
    const char32_t c = next_code_point(text, pos);
    if (c == U'"' || c == U'\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (is_escaped_char(c)) {
      append_char_escape(out, c);
    } else {
      out.append(text.substr(start, pos - start));
    }
  }
  return out + "\"";
}

// Plain decimal notation, never an exponent; ".0" marks a whole number.
std::string plain_float(double value) {
  std::array<char, 1100> buffer{};
  const auto [end, ec] =
      std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed);
  // Fixed notation with no precision gives the shortest digits that read back to the same value.
  // If the result does not fit the buffer, fmt's default form is used instead.
  std::string text = ec == std::errc() ? std::string(buffer.data(), end) : fmt::format("{}", value);
  // Infinities and NaNs print with an 'i' or 'n' and get no ".0". 3.0 prints "3" and becomes
  // "3.0", while 2.5 stays "2.5".
  const bool finite = text.find_first_of("in") == std::string::npos;
  if (finite && text.find('.') == std::string::npos) text += ".0";
  return text;
}

template <class T>
std::string streamed(const T& value) {
  std::ostringstream out;
  out << value;
  return out.str();
}

// What was found, in the words of the "invalid type" messages.
std::string describe(const toml::node& node) {
  if (auto v = node.as_string()) return "string " + quoted(v->get());
  if (auto v = node.as_integer()) return fmt::format("integer `{}`", v->get());
  if (auto v = node.as_floating_point()) return fmt::format("floating point `{}`", plain_float(v->get()));
  if (auto v = node.as_boolean()) return fmt::format("boolean `{}`", v->get() ? "true" : "false");
  if (auto v = node.as_date()) return fmt::format("date `{}`", streamed(v->get()));
  if (auto v = node.as_time()) return fmt::format("time `{}`", streamed(v->get()));
  if (auto v = node.as_date_time()) return fmt::format("date-time `{}`", streamed(v->get()));
  if (node.is_array()) return "sequence";
  // Every node kind not matched above, tables among them, is reported as "map".
  return "map";
}

// "line L, column C: message", or the message alone where the source has no position.
std::string with_position(const toml::source_region& source, std::string_view message) {
  // A line of 0 is taken as "no known position", so the message is returned bare.
  if (source.begin.line == 0) return std::string(message);
  return fmt::format("line {}, column {}: {}", source.begin.line, source.begin.column, message);
}

}  // namespace

Result<toml::table> parse_toml(std::string_view text) {
  // This runs before the TOML reader, so a key deep enough to exhaust the reader's stack is
  // refused before the reader sees it.
  if (const auto deep = find_key_too_deep(text)) {
    return Error{fmt::format("line {}, column {}: a dotted key of more than {} parts", deep->line,
                             deep->column, kMaxKeyParts)};
  }
#if TOML_EXCEPTIONS
  try {
    return toml::parse(text);
  } catch (const toml::parse_error& error) {
    return Error{with_position(error.source(), error.description())};
  } catch (const std::bad_alloc&) {
    // Running out of memory is passed on rather than turned into a manifest error.
    throw;  // not the manifest's fault: the run frame reports it
  } catch (const std::exception& error) {
    // Any other exception is still reported as a failure of this text, but without a position.
    return Error{error.what()};
  }
#else
  toml::parse_result parsed = toml::parse(text);
  if (!parsed) return Error{with_position(parsed.error().source(), parsed.error().description())};
  return std::move(parsed).table();
#endif
}

Error located(const toml::node& node, std::string_view message) {
  return Error{with_position(node.source(), message)};
}

Error invalid_type(const toml::node& node, std::string_view expected) {
  return located(node, fmt::format("invalid type: {}, expected {}", describe(node), expected));
}

Result<std::string> read_string(const toml::node& node) {
  if (auto v = node.as_string()) return v->get();
  return invalid_type(node, "a string");
}

}  // namespace quorvane
