/*
 * Composes owned header strings from borrowed views, so the results may outlive the caller's text;
 * an empty agent is rebuilt through userAgent.
 */
#include "core/HttpIdentity.h"

namespace hovrin::HttpIdentity {

std::string userAgent(std::string_view version) {
    return "Hovrin/" + std::string(version.empty() ? "0" : version);
}

std::vector<std::pair<std::string, std::string>> headers(std::string_view agent) {
    return {{"User-Agent", agent.empty() ? userAgent({}) : std::string(agent)},
            {"Accept-Language", std::string(acceptLanguage)}};
}

} // namespace hovrin::HttpIdentity
