// Remote-path arguments, the plovet cache of one invocation and the completion of remote paths.
#include "client/commands/files/file_paths.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>

#include "client/commands/shared/errors.h"
#include "client/commands/shared/flags.h"
#include "client/commands/shared/resolve.h"

namespace plovet::commands {

namespace slashpath {

std::string Clean(std::string_view p) {
  if (p.empty()) return ".";
  const bool rooted = p.front() == '/';
  std::vector<std::string_view> parts;
  std::size_t i = 0;
  while (i < p.size()) {
    std::size_t j = p.find('/', i);
    if (j == std::string_view::npos) j = p.size();
    const std::string_view part = p.substr(i, j - i);
    i = j + 1;
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (!parts.empty() && parts.back() != "..") {
        parts.pop_back();
      } else if (!rooted) {
        parts.push_back(part);
      }
      continue;
    }
    parts.push_back(part);
  }
  std::string out = rooted ? "/" : "";
  for (std::size_t k = 0; k < parts.size(); ++k) {
    if (k > 0) out += '/';
    out += parts[k];
  }
  return out.empty() ? "." : out;
}

std::string Join(std::string_view a, std::string_view b) {
  if (a.empty() && b.empty()) return "";
  if (a.empty()) return Clean(b);
  if (b.empty()) return Clean(a);
  return Clean(std::string(a) + "/" + std::string(b));
}

std::string Dir(std::string_view p) {
  const std::size_t slash = p.rfind('/');
  return Clean(slash == std::string_view::npos ? std::string_view() : p.substr(0, slash + 1));
}

std::string Base(std::string_view p) {
  if (p.empty()) return ".";
  while (p.size() > 1 && p.back() == '/')
    p.remove_suffix(1);
  if (p == "/") return "/";
  const std::size_t slash = p.rfind('/');
  return std::string(slash == std::string_view::npos ? p : p.substr(slash + 1));
}

std::string Ext(std::string_view p) {
  for (std::size_t i = p.size(); i > 0; --i) {
    if (p[i - 1] == '/') break;
    if (p[i - 1] == '.') return std::string(p.substr(i - 1));
  }
  return "";
}

}  // namespace slashpath

std::pair<std::string, std::string> ParsePlovetColonPath(std::string_view text) {
  const std::size_t colon = text.find(':');
  if (colon == std::string_view::npos || colon == 0) return {"", std::string(text)};
  return {std::string(text.substr(0, colon)), std::string(text.substr(colon + 1))};
}

std::shared_ptr<plovets::Plovet> PlovetCache::Handle(const std::string& name) {
  auto& h = handles_[name];
  if (!h) h = client->PlovetWithOrg(name, OrgInfo(*org));
  return h;
}

base::Result<std::vector<PlovetPath>> PlovetCache::GetPaths(const std::vector<std::string>& args) {
  std::vector<PlovetPath> out;
  for (const auto& a : args) {
    auto [name, path] = ParsePlovetColonPath(a);
    if (name.empty()) name = default_plovet;
    if (name.empty()) return base::Error(ErrPlovetNameRequired);
    out.push_back(PlovetPath{.plovet = Handle(name), .path = std::move(path)});
  }
  return out;
}

base::Result<PlovetCache> NewPlovetCache(const base::Context& ctx, GlobalContext& gctx) {
  PlovetCache cache;
  auto r = GetOrgClientAndPlovet(ctx, gctx, "", "");
  if (r.ok()) {
    cache.org = r->org;
    cache.client = r->client;
    cache.default_plovet = r->plovet->Name();
    (void)cache.Handle(cache.default_plovet);
    return cache;
  }
  if (!base::Is(r.error(), ErrPlovetNameRequired)) return r.error();
  auto oc = GetOrgAndClient(ctx, gctx, "");
  if (!oc.ok()) return oc.error();
  cache.org = oc->org;
  cache.client = oc->client;
  return cache;
}

base::Result<std::pair<PlovetCache, std::vector<PlovetPath>>> ResolveFileArgs(
    const base::Context& ctx, GlobalContext& gctx, const std::vector<std::string>& args) {
  auto cache = NewPlovetCache(ctx, gctx);
  if (!cache.ok()) return cache.error();
  auto paths = cache->GetPaths(args);
  if (!paths.ok()) {
    if (base::Is(paths.error(), ErrPlovetNameRequired)) {
      return NewUsageError(base::Error(ErrPlovetNameRequired),
                           "use -s or prefix path with <plovet>:");
    }
    return paths.error();
  }
  return std::make_pair(std::move(*cache), std::move(*paths));
}

plovets::PlovetFS RemoteFS(const plovets::Plovet& plovet) {
  return plovet.FilesystemAt(std::string(kRemoteWorkingDir));
}

base::Result<plovets::PlovetFileInfo> RemoteInfo(const base::Context& ctx, plovets::PlovetFS& fs,
                                                 const std::string& path) {
  return fs.StatContext(ctx, path);
}

namespace {

struct Listing {
  std::vector<std::pair<std::string, bool>> entries{};  // name, is a directory
  std::string prefix{};
};

// A name that would break the line-per-candidate protocol or the terminal.
bool Printable(std::string_view name) {
  return std::none_of(name.begin(), name.end(),
                      [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
}

std::optional<Listing> LocalListing(const std::string& dir) {
  const std::string path = dir.empty() ? "." : slashpath::Clean(dir);
  DIR* d = ::opendir(path.c_str());
  if (d == nullptr) return std::nullopt;
  Listing l;
  while (const dirent* e = ::readdir(d)) {
    const std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    struct stat st {};
    const bool is_dir = ::stat((path + "/" + name).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    l.entries.emplace_back(name, is_dir);
  }
  ::closedir(d);
  std::sort(l.entries.begin(), l.entries.end());
  return l;
}

}  // namespace

cli::CompletionFunc ValidRemotePaths(GlobalContext& gctx, bool include_local) {
  return [&gctx, include_local](cli::Command& cmd, const std::vector<std::string>&,
                                std::string_view to_complete) {
    const cli::Directive no_files = cli::Directive::kNoFileComp;
    std::shared_ptr<config::Organization> org;
    std::shared_ptr<plovets::Client> client;
    std::shared_ptr<plovets::Plovet> default_plovet;
    auto r = GetOrgClientAndPlovet(cmd.Context(), gctx, "", "");
    if (r.ok()) {
      org = r->org;
      client = r->client;
      default_plovet = r->plovet;
    } else if (base::Is(r.error(), ErrPlovetNameRequired)) {
      auto oc = GetOrgAndClient(cmd.Context(), gctx, "");
      if (oc.ok()) {
        org = oc->org;
        client = oc->client;
      }
    }
    if (!org || !client) {
      return cli::Completions{.candidates = {},
                              .directive = include_local ? cli::Directive::kDefault : no_files};
    }

    const auto [name, path] = ParsePlovetColonPath(to_complete);
    std::shared_ptr<plovets::Plovet> listing_plovet = default_plovet;
    std::string prefix;
    if (!name.empty()) {
      listing_plovet = client->PlovetWithOrg(name, OrgInfo(*org));
      prefix = name + ":";
    }

    cli::Completions out{.candidates = {}, .directive = no_files};
    for (std::string& c : ValidPlovetNames(gctx.tracker, *org)(cmd, {}, to_complete).candidates) {
      out.candidates.push_back(c + ":");
    }

    std::string dir;
    std::string base = path;
    if (const std::size_t slash = path.rfind('/'); slash != std::string::npos) {
      dir = slash == 0 ? "/" : path.substr(0, slash);
      base = path.substr(slash + 1);
    }

    std::vector<Listing> listings;
    if (listing_plovet) {
      auto entries = RemoteFS(*listing_plovet).ReadDirContext(cmd.Context(), dir);
      if (entries.ok()) {
        Listing l{.entries = {}, .prefix = prefix};
        for (const auto& e : *entries)
          l.entries.emplace_back(e.Name(), e.IsDir());
        listings.push_back(std::move(l));
      }
    }
    if (include_local) {
      if (auto l = LocalListing(dir)) listings.push_back(std::move(*l));
    }
    for (const Listing& l : listings) {
      for (const auto& [entry, is_dir] : l.entries) {
        if (!entry.starts_with(base) || !Printable(entry)) continue;
        std::string s = l.prefix + (dir.empty() ? entry : slashpath::Join(dir, entry));
        if (is_dir) s += "/";
        out.candidates.push_back(std::move(s));
      }
    }
    return out;
  };
}

}  // namespace plovet::commands
