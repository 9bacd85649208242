// Plovet management calls: create, get, list, update and delete.
#include <fmt/core.h>

#include "lib/base/json.h"
#include "lib/base/url.h"
#include "sdk/api_error.h"
#include "sdk/client.h"
#include "sdk/path_segment.h"

namespace plovet::plovets {
namespace {

// The service's error for a status no call accepts: its APIError from 400 up, otherwise the
// call's own text with the status and the body (empty when the body could not be read). A body
// that could not be read is said after the error, so that an error without its message (a
// body cut short, too large or too slow) does not read as the service's whole answer.
base::Error StatusError(const net::Response& resp, std::string_view op) {
  // A body that broke off counts as empty, so that a piece such as `{"mess` is neither parsed nor
  // quoted as the service's message.
  const std::string body = resp.body_error ? std::string() : resp.body;
  base::Error err;
  if (auto api = ParseAPIError(resp, body)) {
    err = base::Error(std::move(api));
  } else {
    // A status below 400 ends here: 302 with "moved" on a create reads "failed to create plovet
    // (status 302): moved".
    err = base::Errorf("failed to {} (status {}): {}", op, resp.status, body);
  }
  if (!resp.body_error) return err;
  // The first error stays attached as the cause, so base::As<APIError> still finds the status code
  // behind the longer text.
  return base::WithCause(
      fmt::format("{} (its body could not be read: {})", err.Message(), resp.body_error.Message()),
      err);
}

}  // namespace

namespace detail {

// {base URL}/v1/plovets/{name}, or why the name cannot be one path segment.
base::Result<std::string> PlovetURL(const Client& client, std::string_view name) {
  // Just the name is escaped, so "a/b" gives /v1/plovets/a%2Fb and cannot add a path level.
  auto seg = PathSegment("plovet name", name);
  if (!seg.ok()) return seg.error();
  return client.BaseURL() + "/v1/plovets/" + *seg;
}

// One management request: the URL checked, the bearer header and, with a body, the JSON content
// type set. A transport failure reads "failed to <op>: cause".

base::Result<net::Response> SendManagement(const base::Context& ctx, const Client& client,
                                           std::string method, base::Result<std::string> url,
                                           const base::Json* body, std::string_view op) {
  // The URL comes in as a Result so that callers can pass PlovetURL's answer straight on. A
  // refused name returns here, before anything is sent and without the "failed to <op>" text.
  if (!url.ok()) return url.error();
  net::Request req{.method = std::move(method), .url = std::move(*url)};
  // The parsed form is dropped; the parse serves to catch a bad base URL such as "::bad" before
  // the transport sees it.
  if (auto parsed = base::ParseUrl(req.url); !parsed.ok()) {
    return base::Wrap(parsed.error(), "failed to create request");
  }
  req.headers.Set("Authorization", "Bearer " + client.Token());
  // A null pointer means no body and no Content-Type, as for GET and DELETE.
  if (body != nullptr) {
    req.body = base::JsonDump(*body);
    req.headers.Set("Content-Type", "application/json");
  }
  // Do fails only when there is no response to judge. An answer of an unwanted status passes
  // through as a success, with a broken body noted in its body_error, so each caller has to check
  // both.
  auto resp = client.HTTPClient()->Do(ctx, std::move(req));
  if (!resp.ok()) return base::Wrap(resp.error(), fmt::format("failed to {}", op));
  return resp;
}

}  // namespace detail

using detail::SendManagement;

base::Result<std::shared_ptr<Plovet>> Client::CreatePlovetWithOrg(
    const base::Context& ctx, std::string_view name, std::optional<PlovetConfig> config,
    std::shared_ptr<const OrganizationInfo> org, std::vector<std::string> labels) {
  const base::Json body = ToJson(CreatePlovetRequest{
      .Name = std::string(name), .Config = std::move(config), .Labels = std::move(labels)});
  auto resp = SendManagement(ctx, *this, "POST", base_url_ + "/v1/plovets", &body, "create plovet");
  if (!resp.ok()) return resp.error();
  if (resp->body_error) return base::Wrap(resp->body_error, "failed to read response");
  if (resp->status != 201) return StatusError(*resp, "create plovet");
  CreatePlovetResponse out;
  if (base::Error err = base::DecodeJson(resp->body, out)) {
    return base::Wrap(err, "failed to parse response");
  }
  // The handle is named by the service's answer, not by the argument. No other member of the
  // answer is carried over, which is why Status is set by hand below.
  auto handle = std::make_shared<plovets::Plovet>(out.Name, shared_from_this(), std::move(org));
  handle->Status = "created";
  return handle;
}

base::Result<std::shared_ptr<Plovet>> Client::GetPlovetWithOrg(
    const base::Context& ctx, std::string_view name, std::shared_ptr<const OrganizationInfo> org) {
  auto resp =
      SendManagement(ctx, *this, "GET", detail::PlovetURL(*this, name), nullptr, "get plovet");
  if (!resp.ok()) return resp.error();
  // Taken before StatusError, so a missing plovet has this one text and is not an APIError, even
  // when the 404 carries a JSON error.
  if (resp->status == 404) return base::Errorf("plovet not found: {}", name);
  // The status is judged before the body's read error, so a failing answer with a broken body
  // still reports its status.
  if (resp->status != 200) return StatusError(*resp, "get plovet");
  if (resp->body_error) return base::Wrap(resp->body_error, "failed to read response");
  PlovetInfo info;
  if (base::Error err = base::DecodeJson(resp->body, info)) {
    return base::Wrap(err, "failed to parse response");
  }
  return std::make_shared<plovets::Plovet>(std::move(info), shared_from_this(), std::move(org));
}

base::Result<PlovetList> Client::ListPlovets(const base::Context& ctx,
                                             const std::optional<ListPlovetsOptions>& options) {
  // No options at all ask for 100 per page, while options with MaxResults left at 0 send no
  // max_results and leave the page size to the service.
  const ListPlovetsOptions opts = options.value_or(ListPlovetsOptions{.MaxResults = 100});
  auto url = base::ParseUrl(base_url_ + "/v1/plovets");
  if (!url.ok()) return base::Wrap(url.error(), "failed to parse URL");
  base::Values query = url->Query();
  if (opts.MaxResults > 0) query.Set("max_results", std::to_string(opts.MaxResults));
  if (!opts.ContinuationToken.empty()) query.Set("continuation_token", opts.ContinuationToken);
  if (!opts.Prefix.empty()) query.Set("prefix", opts.Prefix);
  // Encode sorts the keys, so a request with all three reads continuation_token, max_results,
  // prefix whatever the order of the Set calls.
  url->raw_query = query.Encode();
  auto resp = SendManagement(ctx, *this, "GET", url->String(), nullptr, "list plovets");
  if (!resp.ok()) return resp.error();
  if (resp->status != 200) return StatusError(*resp, "list plovets");
  if (resp->body_error) return base::Wrap(resp->body_error, "failed to read response");
  PlovetList page;
  if (base::Error err = base::DecodeJson(resp->body, page)) {
    return base::Wrap(err, "failed to parse response");
  }
  return page;
}

base::Result<ListResult> Client::ListAllPlovetsResult(const base::Context& ctx,
                                                      std::string_view prefix,
                                                      std::shared_ptr<const OrganizationInfo> org) {
  ListResult result;
  std::string token;
  while (true) {
    auto page = ListPlovets(
        ctx, ListPlovetsOptions{
                 .Prefix = std::string(prefix), .MaxResults = 100, .ContinuationToken = token});
    // A failing page drops the pages already gathered: the caller gets the whole listing or an
    // error, not a part.
    if (!page.ok()) return page.error();
    // The first page that carries an organisation record wins, and it need not be page one.
    if (!result.Org && page->Org) result.Org = page->Org;
    for (PlovetInfo& info : page->Plovets) {
      // Listings are for overviews: labels are shown from a get of the single plovet.
      info.Labels.clear();
      // The handles share one org pointer and keep this client alive. shared_from_this needs the
      // Client itself to be owned by a shared_ptr.
      result.Plovets.push_back(
          std::make_shared<plovets::Plovet>(std::move(info), shared_from_this(), org));
    }
    // Both tests are needed: has_more with an empty token would leave the token out of the next
    // request and fetch the first page again without end.
    if (!page->HasMore || page->NextContinuationToken.empty()) return result;
    token = std::move(page->NextContinuationToken);
  }
}

base::Error Client::DeletePlovet(const base::Context& ctx, std::string_view name) {
  auto resp = SendManagement(ctx, *this, "DELETE", detail::PlovetURL(*this, name), nullptr,
                             "delete plovet");
  if (!resp.ok()) return resp.error();
  // The body is not looked at. Other statuses below 400, such as 202, are errors too, since they
  // do not say that the plovet is gone.
  if (resp->status == 200 || resp->status == 204) return {};
  return StatusError(*resp, "delete plovet");
}

base::Error Client::UpdateURLSettings(const base::Context& ctx, std::string_view name,
                                      const std::optional<plovets::URLSettings>& settings) {
  // Absent settings are not left out but sent as {"url_settings":null}.
  const base::Json body = ToJson(UpdateURLSettingsRequest{.URLSettings = settings});
  auto resp = SendManagement(ctx, *this, "PUT", detail::PlovetURL(*this, name), &body,
                             "update URL settings");
  if (!resp.ok()) return resp.error();
  if (resp->status == 200) return {};
  return StatusError(*resp, "update URL settings");
}

base::Error Client::UpdatePlovet(const base::Context& ctx, std::string_view name,
                                 const UpdatePlovetRequest& request) {
  // Members left at their defaults are not sent: ClearLabels alone gives {"clear_labels":true},
  // and an empty request gives {}.
  const base::Json body = ToJson(request);
  auto resp =
      SendManagement(ctx, *this, "PUT", detail::PlovetURL(*this, name), &body, "update plovet");
  if (!resp.ok()) return resp.error();
  // Updates take 200 alone, so even 204 is an error. A 404 has no case of its own here and carries
  // the service's message.
  if (resp->status == 200) return {};
  return StatusError(*resp, "update plovet");
}

}  // namespace plovet::plovets
