/*
 * Turns a place and a typed query into short lists of entries. peopleHere, rolesHere and
 * channelsHere first narrow the place by its kind and permission; mentionChoices and
 * channelChoices then keep what contains the lower-cased query, move prefix matches to the front
 * and cut the list. An empty query keeps everything in its given order.
 */
#include "ui/composer/mention_choices.h"

#include <algorithm>

namespace tarvolin {

QList<Member> peopleHere(const MentionPlace &place)
{
    return place.kind == MentionPlace::Kind::Home ? QList<Member>{} : place.members;
}

QList<Role> rolesHere(const MentionPlace &place)
{
    QList<Role> roles;
    if (place.kind != MentionPlace::Kind::Server || !place.canMentionAll)
        return roles;
    for (const Role &role : place.roles) {
        if (!role.everyone)
            roles.append(role);
    }
    return roles;
}

QList<Channel> channelsHere(const MentionPlace &place)
{
    QList<Channel> channels;
    if (place.kind != MentionPlace::Kind::Server)
        return channels;
    for (const Channel &channel : place.channels) {
        if (channel.kind == ChannelKind::Text)
            channels.append(channel);
    }
    return channels;
}

QList<MentionChoice> mentionChoices(const MentionPlace &place, const QString &query,
                                    const QString &everyoneLabel, const QString &hereLabel)
{
    const QString q = query.toLower();
    QList<MentionChoice> people;
    for (const Member &member : peopleHere(place)) {
        if (member.username.contains(q) || member.displayName.toLower().contains(q))
            people.append({member.username, member.displayName, member, {}, {}, u'@'});
    }
    // The comparison ranks only a username prefix match before a non-match, so entries of equal
    // rank keep the member order, which needs the stable sort. With "an", the members dana, anna,
    // andy come out as anna, andy, dana.
    std::stable_sort(people.begin(), people.end(), [&](const MentionChoice &a, const MentionChoice &b) {
        return a.member->username.toLower().startsWith(q) && !b.member->username.toLower().startsWith(q);
    });
    QList<MentionChoice> choices = people;
    for (const Role &role : rolesHere(place)) {
        if (role.name.toLower().contains(q))
            choices.append({role.name, role.name, {}, role, {}, u'@'});
    }
    // Here the fixed word has to begin with the query, unlike the containment test above: "eve"
    // offers everyone, "one" does not.
    if (place.kind == MentionPlace::Kind::Server && place.canMentionAll) {
        if (QStringLiteral("everyone").startsWith(q))
            choices.append({QStringLiteral("everyone"), everyoneLabel, {}, {}, {}, u'@'});
        if (QStringLiteral("here").startsWith(q))
            choices.append({QStringLiteral("here"), hereLabel, {}, {}, {}, u'@'});
    }
    // The cut comes after joining, so eight matching people leave no room for roles, everyone or
    // here.
    return choices.mid(0, kMaxChoices);
}

QList<MentionChoice> channelChoices(const MentionPlace &place, const QString &query)
{
    const QString q = query.toLower();
    QList<MentionChoice> choices;
    for (const Channel &channel : channelsHere(place)) {
        if (channel.name.toLower().contains(q))
            choices.append({channel.name, channel.name, {}, {}, channel, u'#'});
    }
    // The stored name, not lower-cased, is what must begin with the query.
    std::stable_sort(choices.begin(), choices.end(), [&](const MentionChoice &a, const MentionChoice &b) {
        return a.channel->name.startsWith(q) && !b.channel->name.startsWith(q);
    });
    return choices.mid(0, kMaxChoices);
}

} // namespace tarvolin
