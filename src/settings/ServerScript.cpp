/*
 * Builds the server settings script as PHP text, with one escaped double-quoted assignment per
 * setting between the tags, and writes it beside the program in one atomic replace that only the
 * owner may read.
 */
#include "ServerScript.h"

#include "AppDir.h"
#include "AtomicFile.h"
#include "PhpText.h"
#include "SiteSettings.h"
#include "SiteTimeZone.h"

namespace {

std::string Assignment(const char* name, const std::string& value) {
    // For example, name "hostname" with value db$1 gives two spaces, then $hostname="db\$1"; and
    // CR LF.
    return std::string("  $") + name + "=\"" + PhpDoubleQuoted(value) + "\";\r\n";
}

}  // namespace

std::string ServerSettingsScript(const SiteSettings& values) {
    return "<?php\r\n" + Assignment("hostname", values.dbhostname) +
           Assignment("database", values.dbdatabase) + Assignment("username", values.dbusername) +
           Assignment("password", values.dbpassword) + Assignment("adswidth", values.adswidth) +
           Assignment("ownerkey", values.ownerkey) +
           Assignment("timezone", SiteTimeZoneOrSystem(values.timezone)) + "?>\r\n";
}

void WriteServerSettingsScript(const SiteSettings& values) {
    // It holds the database password and the owner key.
    WriteFileAtomically(AppFilePath(kServerScriptFile), ServerSettingsScript(values),
                        AtomicFile::Access::OwnerOnly);
}
