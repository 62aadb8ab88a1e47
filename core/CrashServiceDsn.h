#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace hovrin {

// A crash-service address ("https://PUBLIC_KEY@o1.ingest.sentry.io/PROJECT"), checked.
struct CrashServiceDsn {
    // The crash service's published regional ingestion domains; a host must be one of them or
    // end with "." and one of them.
    static constexpr std::array<std::string_view, 3> ingestionHostSuffixes{
        "ingest.sentry.io", "ingest.us.sentry.io", "ingest.de.sentry.io"};

    std::string text;      // as given, not trimmed
    std::string publicKey; // the user part
    std::string host;
    std::string projectId; // the last path segment

    // Nothing unless the text is an https URL with a non-empty user, no password, no port, no
    // query, no fragment, a host under one of the suffixes and a project id in its path.
    static std::optional<CrashServiceDsn> parse(std::string_view text);

    // Where one envelope is posted: "https://HOST/[PATH/]api/PROJECT/envelope/".
    std::string envelopeUrl() const;
    // The value of the "X-Sentry-Auth" header for a client named `client` ("name/version").
    std::string authHeader(std::string_view client) const;

private:
    std::string m_pathPrefix; // the path before the project id, without its slashes
};

} // namespace hovrin
