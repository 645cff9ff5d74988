/*
 * Assembles the fixed list of server templates as JSON from small helpers, one for each level:
 * roles and channels go into categories, and these into a template. A channel limits who may see
 * it or write in it by naming role keys, so those keys have to match the roles of the same
 * template.
 */
#include "demo_templates.h"

#include <QJsonObject>

namespace tarvolin {

namespace {

// `key` is what channels refer to in "see" and "write"; `name` is only the label, so it can change
// freely.
QJsonObject role(const char *key, const char *name, const char *color)
{
    return {{"key", key}, {"name", name}, {"color", color}};
}

// `more` carries the optional settings, such as a voice limit or slow mode. The kind and name are
// inserted last and so replace any entries of the same name in it.
QJsonObject channel(const char *kind, const char *name, QJsonObject more = {})
{
    more.insert(u"kind", kind);
    more.insert(u"name", name);
    return more;
}

// A category is told from a channel only by its "kind", because both can stand in the same list.
QJsonObject category(const char *name, QJsonArray channels)
{
    return {{"kind", "category"}, {"name", name}, {"channels", channels}};
}

QJsonObject demoTemplate(const char *key, const char *icon, const char *name,
                         const char *description, QJsonArray roles, QJsonArray channels)
{
    return {{"key", key},     {"icon", icon},        {"name", name}, {"description", description},
            {"roles", roles}, {"channels", channels}};
}

} // namespace

// A reader has to handle both shapes found here: "gaming" and "clan" group their channels in
// categories, while "friends" has no roles and lists its channels directly.
QJsonArray demoTemplates()
{
    return {
        demoTemplate(
            "gaming", "gamepad", "Gaming group", "Chat, looking for group and voice rooms",
            {role("lead", "Lead", "#E67E22"), role("player", "Player", "#3498DB")},
            {category("Text", {channel("text", "general"),
                               channel("text", "looking-for-group", {{"slow_seconds", 30}})}),
             category("Voice", {channel("voice", "Lobby"),
                                channel("voice", "Squad", {{"voice_limit", 5}})})}),
        demoTemplate(
            "friends", "users", "Friends", "A place to hang out", {},
            {channel("text", "general"), channel("text", "memes"), channel("voice", "Hangout")}),
        demoTemplate(
            "clan", "shield", "Clan", "Announcements, raids and officers",
            {role("officer", "Officer", "#9B59B6"), role("raider", "Raider", "#2ECC71")},
            {category("Info",
                      {channel("text", "announcements", {{"write", QJsonArray{"officer"}}})}),
             category("Raids", {channel("text", "raid-plans"),
                                channel("voice", "Raid", {{"voice_limit", 10}})}),
             category("Officers", {channel("text", "officers",
                                           {{"private", true}, {"see", QJsonArray{"officer"}}})})}),
    };
}

} // namespace tarvolin
