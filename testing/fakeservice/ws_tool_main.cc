// plovet-stand-in-ws: a small WebSocket client for scripts that drive the stand-in service
// (end-to-end tests, the demo). It speaks the exec protocol well enough to run a command and
// show its output, and otherwise prints what the service sends.
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <nlohmann/json.hpp>

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;

constexpr std::string_view kUsage =
    R"(Usage: plovet-stand-in-ws [options] ws://127.0.0.1:PORT/PATH?QUERY

A WebSocket client for scripts that drive plovet-fake-service.

  --token T        send "Authorization: Bearer T"
  --header H       send the header line H ("Name: value"); may be repeated
  --exec           speak the exec protocol: standard output and standard error of the
                   remote command go to this program's, the session ID is printed on
                   standard error as "session: ID", other text messages as "text: ...",
                   and the remote exit status becomes this program's
  --stdin          with --exec: send this program's standard input first, then its end
  --send TEXT      send TEXT as a text message after connecting; may be repeated
  --input TEXT     send TEXT as input after connecting: a binary message, with the
                   stream-0 prefix for --exec without tty=true; may be repeated
  --until TEXT     end (status 0) once the output shown so far contains TEXT
  --timeout SECS   give up after SECS seconds (status 124; default 30)

Exit statuses: the remote status with --exec; 0 after the service closed normally or
--until matched; 2 for a refused upgrade (its status and body on standard error); 3 when the
connection ended without an exit report; 124 on time-out.
)";

// Filled by main's argument loop. `headers` holds whole "Name: value" lines, and --token ends up
// there too as an Authorization line, so the two options share one path. A `timeout` of 0 means no
// time limit.
struct Options {
  std::string url;
  std::vector<std::string> headers;
  std::vector<std::string> sends;
  std::vector<std::string> inputs;
  std::string until;
  bool exec = false;
  bool send_stdin = false;
  unsigned timeout = 30;
};

// Returns the exit status for a bad command line, so that main can write `return Usage(...)`.
int Usage(const std::string& msg) {
  std::cerr << "plovet-stand-in-ws: " << msg << "\n" << kUsage;
  return 64;
}

// Runs as a signal handler, so it may use only async-signal-safe calls: write and _exit rather
// than stdio and exit. The `- 1` leaves out the array's terminating NUL.
[[noreturn]] void TimedOut(int) {
  constexpr char kMsg[] = "plovet-stand-in-ws: timed out\n";
  (void)!::write(2, kMsg, sizeof kMsg - 1);
  ::_exit(124);
}

// Writes by length, so NUL bytes in the output survive, and flushes each time so that a script
// reading through a pipe sees the data at once.
void Put(std::FILE* f, std::string_view data) {
  std::fwrite(data.data(), 1, data.size(), f);
  std::fflush(f);
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    // Takes the option's value by advancing the loop's own `i`, so the value isn't parsed as an
    // option afterwards. Returns false and leaves `out` alone when no argument is left.
    auto next = [&](std::string& out) {
      if (i + 1 >= argc) return false;
      out = argv[++i];
      return true;
    };
    std::string v;
    if (a == "--help") {
      std::cout << kUsage;
      return 0;
    } else if (a == "--exec") {
      o.exec = true;
    } else if (a == "--stdin") {
      o.send_stdin = true;
    } else if (a == "--token") {
      if (!next(v)) return Usage("--token needs a value");
      o.headers.push_back("Authorization: Bearer " + v);
    } else if (a == "--header") {
      // The handshake decorator splits at this colon without checking for it again, so a line
      // lacking one must be turned away here.
      if (!next(v) || v.find(':') == std::string::npos) return Usage("--header needs Name: value");
      o.headers.push_back(v);
    } else if (a == "--send") {
      if (!next(v)) return Usage("--send needs a value");
      o.sends.push_back(v);
    } else if (a == "--input") {
      if (!next(v)) return Usage("--input needs a value");
      o.inputs.push_back(v);
    } else if (a == "--until") {
      if (!next(o.until)) return Usage("--until needs a value");
    } else if (a == "--timeout") {
      if (!next(v)) return Usage("--timeout needs a value");
      o.timeout = static_cast<unsigned>(std::strtoul(v.c_str(), nullptr, 10));
    } else if (a.starts_with("ws://") && o.url.empty()) {
      o.url = a;
    } else {
      return Usage("unexpected argument: " + std::string(a));
    }
  }
  if (o.url.empty()) return Usage("a ws:// URL is required");
  ::signal(SIGALRM, TimedOut);
  // Armed once and never renewed: the limit covers the whole run, including reading standard
  // input, connecting and the final close.
  if (o.timeout > 0) ::alarm(o.timeout);

  // ws://host:port/target
  const std::string rest = o.url.substr(5);
  const auto slash = rest.find('/');
  const std::string hostport = rest.substr(0, slash);
  const std::string target = slash == std::string::npos ? "/" : rest.substr(slash);
  const auto colon = hostport.rfind(':');
  const std::string host = hostport.substr(0, colon);
  const std::string port = colon == std::string::npos ? "80" : hostport.substr(colon + 1);

  std::string input;
  // Read to its end before connecting, so a slow producer delays the connection itself.
  if (o.send_stdin) input.assign(std::istreambuf_iterator<char>(std::cin), {});

  asio::io_context ioc;
  websocket::stream<asio::ip::tcp::socket> ws(ioc);
  beast::error_code ec;
  asio::ip::tcp::resolver resolver(ioc);
  auto found = resolver.resolve(host, port, ec);
  if (!ec) asio::connect(ws.next_layer(), found, ec);
  if (ec) {
    std::cerr << "plovet-stand-in-ws: connect: " << ec.message() << "\n";
    return 3;
  }
  // Called during the handshake, so `o` must still be alive then. `set` replaces a field of the
  // same name, so the last of several equal headers wins.
  ws.set_option(websocket::stream_base::decorator([&o](websocket::request_type& req) {
    for (const auto& h : o.headers) {
      const auto c = h.find(':');
      std::string value = h.substr(c + 1);
      while (!value.empty() && value.front() == ' ')
        value.erase(0, 1);
      req.set(h.substr(0, c), value);
    }
  }));
  websocket::response_type res;
  ws.handshake(res, hostport, target, ec);
  if (ec) {
    std::cerr << "HTTP " << res.result_int() << "\n" << res.body() << "\n";
    return 2;
  }

  for (const auto& s : o.sends) {
    ws.text(true);
    ws.write(asio::buffer(s), ec);
  }
  const bool tty = target.find("tty=true") != std::string::npos;
  for (const auto& in : o.inputs) {
    ws.binary(true);
    // The prefix is built by count because a "\x00" literal would convert to an empty string. The
    // temporary lives until this blocking write returns.
    ws.write(asio::buffer(o.exec && !tty ? std::string(1, '\x00') + in : in), ec);
  }
  if (o.exec && o.send_stdin) {
    ws.binary(true);
    // Each message carries its own stream byte: 70000 bytes of input go out as chunks of 32768,
    // 32768 and 4464. Empty input sends just the end marker below.
    for (std::size_t at = 0; at < input.size() && !ec; at += 32768) {
      std::string m(1, '\x00');
      m.append(input.substr(at, 32768));
      ws.write(asio::buffer(m), ec);
    }
    if (!ec) ws.write(asio::buffer(std::string(1, '\x04')), ec);
  }

  // Kept across messages so that --until can match text split between them: "rea" followed by "dy"
  // matches "ready".
  std::string shown;
  auto matched = [&] {
    return !o.until.empty() && shown.find(o.until) != std::string::npos;
  };
  // The close's outcome is ignored so that it can't replace the status already decided.
  auto finish = [&](int code) {
    beast::error_code ignored;
    ws.close(websocket::close_code::normal, ignored);
    return code;
  };
  while (true) {
    beast::flat_buffer buf;
    ws.read(buf, ec);
    if (ec) {
      // With --exec even a normal close counts as a failure here, since an exit report would have
      // left the loop earlier.
      if (ec == websocket::error::closed && !o.exec) return 0;
      std::cerr << "plovet-stand-in-ws: connection ended: " << ec.message() << "\n";
      return 3;
    }
    const std::string data = beast::buffers_to_string(buf.data());
    if (ws.got_text()) {
      if (!o.exec) {
        Put(stdout, data + "\n");
        shown += data;
        if (matched()) return finish(0);
        continue;
      }
      // Exceptions are off: invalid JSON gives a discarded value, which is no object, so `type`
      // stays empty and the message is printed as plain text.
      const auto j = nlohmann::json::parse(data, nullptr, false);
      const std::string type = j.is_object() ? j.value("type", "") : "";
      if (type == "session_info" && j.contains("session_id")) {
        const auto& id = j["session_id"];
        Put(stderr, "session: " + (id.is_string() ? id.get<std::string>() : id.dump()) + "\n");
      } else if (type == "exit") {
        // A missing or non-integer exit_code counts as 0.
        const auto code = j.contains("exit_code") && j["exit_code"].is_number_integer()
                              ? j["exit_code"].get<int>()
                              : 0;
        return finish(code);
      } else {
        Put(stderr, "text: " + data + "\n");
      }
      continue;
    }
    if (!o.exec) {
      Put(stdout, data);
      shown += data;
    } else if (tty) {
      // With a tty the messages carry no stream byte, so the data is shown whole.
      Put(stdout, data);
      shown += data;
    } else if (!data.empty() && data[0] == '\x03') {
      // The second byte is the exit status, read as unsigned so that 200 doesn't become -56;
      // without one the status is 0.
      return finish(data.size() > 1 ? static_cast<unsigned char>(data[1]) : 0);
    } else if (!data.empty() && (data[0] == '\x01' || data[0] == '\x02')) {
      // The stream byte is stripped before printing. Standard error is left out of `shown`, so
      // --until can't match it here.
      Put(data[0] == '\x01' ? stdout : stderr, std::string_view(data).substr(1));
      if (data[0] == '\x01') shown += data.substr(1);
    }
    if (matched()) return finish(0);
  }
}
