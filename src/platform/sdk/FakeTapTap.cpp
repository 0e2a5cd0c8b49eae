/*
 * Records the calls that start something and, when auto_reply is set, answers at once through
 * emit. Without auto_reply the test must emit the answers itself.
 */
#include "platform/sdk/FakeTapTap.h"

#include <algorithm>

namespace plat {

// Matches the bare name or the name followed by a colon, so count("login") takes "login" but not
// "loginBasicInfo".
size_t FakeTapTap::count(const std::string& name) const {
    return static_cast<size_t>(std::count_if(calls.begin(), calls.end(), [&](const std::string& c) {
        return c == name || c.rfind(name + ":", 0) == 0;
    }));
}

// The four flags are written as digits in parameter order: false, true, false, true gives "0101"
// at the end of the entry.
void FakeTapTap::initSdk(const std::string& client_id, const std::string& client_token, bool use_global,
                         bool show_switch_account, bool use_age_range, bool enable_log) {
    // The token is a credential: the record keeps only its length.
    calls.push_back("initSdk:" + client_id + "," + std::to_string(client_token.size()) + "," +
                    (use_global ? "1" : "0") + (show_switch_account ? "1" : "0") + (use_age_range ? "1" : "0") +
                    (enable_log ? "1" : "0"));
    if (auto_reply) emit("sdk_init", {true, std::string()});
}

void FakeTapTap::login() {
    calls.push_back("login");
    if (auto_reply) {
        // Stored before the event goes out, so a listener that asks for the current account finds
        // it.
        account = auto_account;
        emit("login_success", {account});
    }
}

void FakeTapTap::logout() {
    calls.push_back("logout");
    account = json::object();
}

void FakeTapTap::startupComplianceByCurrentAccount() {
    calls.push_back("startupComplianceByCurrentAccount");
    if (auto_reply) emit("compliance_event", {auto_compliance_code, json::object()});
}

void FakeTapTap::startupCompliance(const std::string& user_id) {
    calls.push_back("startupCompliance:" + user_id);
    if (auto_reply) emit("compliance_event", {auto_compliance_code, json::object()});
}

}  // namespace plat
