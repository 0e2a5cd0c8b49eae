/*
 * Gates the platform SDK and the adverts behind the player's consent. The popup shows while the
 * settings record has no `policy` key; whatever value the key holds counts as consent. Consent is
 * passed on at start when already recorded, otherwise by press_agree(), after the settings are
 * updated.
 */
#include "asset/login/AcceptDialog.h"

#include "asset/login/SaveSlots.h"
#include "database/SettingDataBase.h"
#include "game/Game.h"
#include "platform/sdk/AdPlugin.h"
#include "platform/sdk/TapTapPlugin.h"

AcceptDialog::AcceptDialog(shell::Shell& s) : eng::Screen("AcceptDialog"), shell_(s) { visible = false; }

bool AcceptDialog::has_consent(game::Game& g) {
    const auto& st = shell::settings_record(g);
    return st.is_object() && st.contains("policy");
}

void AcceptDialog::grant_platform_consent(game::Game& g) {
    g.taptap->set_consent(true);
    g.ads->set_consent(true);
}

void AcceptDialog::_ready() {
    visible = !has_consent(shell_.g);
    if (!visible) grant_platform_consent(shell_.g);
}

void AcceptDialog::press_agree() {
    shell_.g.settings->accept_policy();
    visible = false;
    grant_platform_consent(shell_.g);
}

void AcceptDialog::press_refuse() { shell_.quit(); }

void AcceptDialog::press_read() { shell_.open_url(shell_.config.terms_url); }
