// Header names, values and reason phrases.
#include "lib/net/http_header.h"

#include <algorithm>
#include <array>

namespace plovet::net {
namespace {

bool IsHeaderTokenChar(unsigned char c) {
  if (c >= '0' && c <= '9') return true;
  if ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') return true;
  constexpr std::string_view kExtra = "!#$%&'*+-.^_`|~";
  return kExtra.find(static_cast<char>(c)) != std::string_view::npos;
}

bool HeaderNameEqual(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           auto lower = [](char c) {
             return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
           };
           return lower(x) == lower(y);
         });
}

}  // namespace

std::string CanonicalHeaderKey(std::string_view name) {
  for (char c : name) {
    if (!IsHeaderTokenChar(static_cast<unsigned char>(c))) return std::string(name);
  }
  std::string out(name);
  bool upper = true;
  for (char& c : out) {
    if (upper && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (!upper && c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    upper = c == '-';
  }
  return out;
}

bool ValidHeaderFieldName(std::string_view name) {
  if (name.empty()) return false;
  return std::all_of(name.begin(), name.end(),
                     [](char c) { return IsHeaderTokenChar(static_cast<unsigned char>(c)); });
}

bool ValidHeaderFieldValue(std::string_view value) {
  return std::none_of(value.begin(), value.end(), [](char ch) {
    const auto c = static_cast<unsigned char>(ch);
    return (c < 0x20 && c != '\t') || c == 0x7f;
  });
}

std::string_view StatusText(int status) {
  struct Row {
    int code;
    std::string_view text;
  };
  static constexpr std::array kRows = {
      Row{100, "Continue"},
      Row{101, "Switching Protocols"},
      Row{102, "Processing"},
      Row{103, "Early Hints"},
      Row{200, "OK"},
      Row{201, "Created"},
      Row{202, "Accepted"},
      Row{203, "Non-Authoritative Information"},
      Row{204, "No Content"},
      Row{205, "Reset Content"},
      Row{206, "Partial Content"},
      Row{207, "Multi-Status"},
      Row{208, "Already Reported"},
      Row{226, "IM Used"},
      Row{300, "Multiple Choices"},
      Row{301, "Moved Permanently"},
      Row{302, "Found"},
      Row{303, "See Other"},
      Row{304, "Not Modified"},
      Row{305, "Use Proxy"},
      Row{307, "Temporary Redirect"},
      Row{308, "Permanent Redirect"},
      Row{400, "Bad Request"},
      Row{401, "Unauthorized"},
      Row{402, "Payment Required"},
      Row{403, "Forbidden"},
      Row{404, "Not Found"},
      Row{405, "Method Not Allowed"},
      Row{406, "Not Acceptable"},
      Row{407, "Proxy Authentication Required"},
      Row{408, "Request Timeout"},
      Row{409, "Conflict"},
      Row{410, "Gone"},
      Row{411, "Length Required"},
      Row{412, "Precondition Failed"},
      Row{413, "Request Entity Too Large"},
      Row{414, "Request URI Too Long"},
      Row{415, "Unsupported Media Type"},
      Row{416, "Requested Range Not Satisfiable"},
      Row{417, "Expectation Failed"},
      Row{418, "I'm a teapot"},
      Row{421, "Misdirected Request"},
      Row{422, "Unprocessable Entity"},
      Row{423, "Locked"},
      Row{424, "Failed Dependency"},
      Row{425, "Too Early"},
      Row{426, "Upgrade Required"},
      Row{428, "Precondition Required"},
      Row{429, "Too Many Requests"},
      Row{431, "Request Header Fields Too Large"},
      Row{451, "Unavailable For Legal Reasons"},
      Row{500, "Internal Server Error"},
      Row{501, "Not Implemented"},
      Row{502, "Bad Gateway"},
      Row{503, "Service Unavailable"},
      Row{504, "Gateway Timeout"},
      Row{505, "HTTP Version Not Supported"},
      Row{506, "Variant Also Negotiates"},
      Row{507, "Insufficient Storage"},
      Row{508, "Loop Detected"},
      Row{510, "Not Extended"},
      Row{511, "Network Authentication Required"},
  };
  for (const Row& r : kRows) {
    if (r.code == status) return r.text;
  }
  return {};
}

void Headers::Add(std::string_view name, std::string_view value) {
  entries_.emplace_back(std::string(name), std::string(value));
}

void Headers::Set(std::string_view name, std::string_view value) {
  auto first = std::find_if(entries_.begin(), entries_.end(),
                            [&](const Entry& e) { return HeaderNameEqual(e.first, name); });
  if (first == entries_.end()) {
    Add(name, value);
    return;
  }
  first->first = std::string(name);
  first->second = std::string(value);
  const auto pos = first - entries_.begin() + 1;
  entries_.erase(std::remove_if(entries_.begin() + pos, entries_.end(),
                                [&](const Entry& e) { return HeaderNameEqual(e.first, name); }),
                 entries_.end());
}

void Headers::Del(std::string_view name) {
  std::erase_if(entries_, [&](const Entry& e) { return HeaderNameEqual(e.first, name); });
}

std::string Headers::Get(std::string_view name) const {
  for (const Entry& e : entries_) {
    if (HeaderNameEqual(e.first, name)) return e.second;
  }
  return {};
}

std::vector<std::string> Headers::Values(std::string_view name) const {
  std::vector<std::string> out;
  for (const Entry& e : entries_) {
    if (HeaderNameEqual(e.first, name)) out.push_back(e.second);
  }
  return out;
}

bool Headers::Has(std::string_view name) const {
  return std::any_of(entries_.begin(), entries_.end(),
                     [&](const Entry& e) { return HeaderNameEqual(e.first, name); });
}

}  // namespace plovet::net
