/*
 * Keeps pending values apart from what the store holds and judges dirtiness by comparing the two.
 * Setters change one field and emit changed; reset copies the stored values back. Coroutines load
 * the members and the showcase and run the save, holding a QPointer because the object may be gone
 * when an await returns. m_guild decides which profile the values belong to, and m_busy bars a
 * second save.
 */
#include "ui/profiles/profile_edits.h"

#include "l10n/l10n.h"
#include "state/store/account.h"
#include "state/store/profile_writes.h"
#include "state/store/servers.h"
#include "state/store/workspace.h"
#include "ui/common/explain.h"

#include <QPointer>

namespace tarvolin {

ProfileEdits::ProfileEdits(Workspace &workspace, std::optional<QString> guildId, QObject *parent)
    : QObject(parent), m_ws(workspace)
{
    if (guildId && m_ws.servers().guildView(*guildId))
        m_guild = guildId;
    // saved() reads the store live, so a change there can alter isDirty and what the views show.
    connect(&m_ws, &Workspace::changed, this, &ProfileEdits::changed);
    // Must follow the choice of m_guild, which saved() reads, and precede the member load, which
    // compares the fields with the stored values.
    reset();
    if (m_guild)
        m_tasks.start([&] { return loadMembers(*m_guild); }, QStringLiteral("profiles: editor members"));
    startLoadShowcase();
}

const Member *ProfileEdits::myMember() const
{
    return m_guild ? m_ws.servers().member(*m_guild, m_ws.account().me().id) : nullptr;
}

SavedProfile ProfileEdits::saved() const
{
    const Me &me = m_ws.account().me();
    if (!m_guild)
        return {.name = me.displayName, .bio = me.look.bio, .cover = me.look.cover, .frame = me.look.frame};
    // Only name and bio belong to the server; cover and frame are the account's on either kind of
    // profile.
    const Member *member = myMember();
    return {.name = member ? member->nick.value_or(QString()) : QString(),
            .bio = member ? member->bio.value_or(QString()) : QString(),
            .cover = me.look.cover,
            .frame = me.look.frame};
}

bool ProfileEdits::hasAvatar() const
{
    // A pending change wins over the store: a picked picture counts as an avatar, a pending
    // removal as none.
    if (m_avatar)
        return m_avatar->has_value();
    if (m_guild) {
        const Member *member = myMember();
        return member && member->ownAvatar;
    }
    return m_ws.account().me().avatarUrl.has_value();
}

bool ProfileEdits::showcaseChanged() const
{
    // Without a loaded baseline there is nothing to compare with, so the showcase does not count
    // as changed.
    return m_baseline && m_edited && !m_baseline->same(*m_edited);
}

bool ProfileEdits::isDirty() const
{
    return differsFrom(saved());
}

bool ProfileEdits::differsFrom(const SavedProfile &stored) const
{
    // Compared trimmed because save sends trimmed text: a space typed after a stored "Ann" is no
    // edit.
    return showcaseChanged() || m_avatar || m_name.trimmed() != stored.name || m_bio.trimmed() != stored.bio
           || m_cover != stored.cover || m_frame != stored.frame;
}

void ProfileEdits::setName(QString name)
{
    m_name = std::move(name);
    Q_EMIT changed();
}

void ProfileEdits::setBio(QString bio)
{
    m_bio = std::move(bio);
    Q_EMIT changed();
}

void ProfileEdits::pickCover(const QString &value)
{
    if (m_cover && m_cover->toUpper() == value.toUpper())
        m_cover.reset();
    else
        m_cover = value;
    Q_EMIT changed();
}

void ProfileEdits::pickFrame(std::optional<QString> value)
{
    m_frame = std::move(value);
    Q_EMIT changed();
}

void ProfileEdits::setAvatar(std::optional<Fitted> picture)
{
    // Fills the outer optional even when the picture is empty, which keeps a removal distinct from
    // no change.
    m_avatar.emplace(std::move(picture));
    Q_EMIT changed();
}

void ProfileEdits::setShowcase(Showcase showcase)
{
    m_edited = std::move(showcase);
    Q_EMIT changed();
}

void ProfileEdits::reset()
{
    const SavedProfile stored = saved();
    m_name = stored.name;
    m_bio = stored.bio;
    m_cover = stored.cover;
    m_frame = stored.frame;
    m_avatar.reset();
    m_edited = m_baseline;
    m_error.reset();
    Q_EMIT changed();
}

bool ProfileEdits::switchTo(std::optional<QString> guildId, bool blocked)
{
    if (guildId == m_guild || blocked)
        return false;
    m_guild = std::move(guildId);
    reset();
    if (m_guild)
        m_tasks.start([&] { return loadMembers(*m_guild); }, QStringLiteral("profiles: editor members"));
    return true;
}

// The id is taken by value, since m_guild may change during the await.
QCoro::Task<> ProfileEdits::loadMembers(QString guildId)
{
    QPointer self(this);
    // Clean is judged against what was stored before the list came: against the nick and bio
    // that arrive, untouched empty fields would count as edits and never be filled.
    const SavedProfile before = saved();
    try {
        co_await m_ws.servers().loadMembers(guildId);
    } catch (...) {
        // The server profile shows empty fields until a list arrives.
    }
    // An answer for a server since left is ignored, and text typed while the list was loading is
    // kept.
    if (self && m_guild == guildId && !differsFrom(before))
        reset();
}

void ProfileEdits::startLoadShowcase()
{
    m_tasks.start([&] { return loadShowcase(); }, QStringLiteral("profiles: editor showcase"));
}

QCoro::Task<> ProfileEdits::loadShowcase()
{
    if (!m_ws.account().showcaseOn())
        co_return;
    QPointer self(this);
    m_showcaseFailed = false;
    Q_EMIT changed();
    std::optional<Showcase> answer;
    try {
        answer = co_await m_ws.profile().myShowcase();
    } catch (...) {
    }
    if (!self)
        co_return;
    if (answer) {
        // Both take the answer, so a fresh load is not an edit. After a failure both keep what
        // they had.
        m_baseline = answer;
        m_edited = answer;
    } else {
        m_showcaseFailed = true;
    }
    Q_EMIT changed();
}

QCoro::Task<> ProfileEdits::save()
{
    if (m_busy)
        co_return;
    QPointer self(this);
    // Stored values, name and bio are fixed before the first await, so the steps send the texts as
    // they stood when the save began.
    SavedProfile before = saved();
    QString name = m_name.trimmed();
    QString bio = m_bio.trimmed();
    m_busy = true;
    m_error.reset();
    Q_EMIT changed();
    std::optional<QString> failure;
    try {
        co_await storeSteps(std::move(before), std::move(name), std::move(bio));
    } catch (...) {
        failure = explain(L10n::of(), std::current_exception());
    }
    if (!self)
        co_return;
    m_busy = false;
    if (failure) {
        // A failure skips the reset, so whatever was not stored stays in the fields for another
        // attempt.
        m_error = failure;
        Q_EMIT changed();
        co_return;
    }
    reset();
    Q_EMIT stored();
}

QCoro::Task<> ProfileEdits::storeSteps(SavedProfile before, QString name, QString bio)
{
    QPointer self(this);
    ProfileWrites &writes = m_ws.profile();
    if (m_avatar) {
        std::optional<QByteArray> bytes;
        std::optional<Crop> crop;
        // A removal leaves bytes and crop empty, and the writes are still called.
        if (*m_avatar) {
            bytes = (*m_avatar)->bytes;
            crop = (*m_avatar)->crop;
        }
        if (m_guild)
            co_await writes.setGuildAvatar(*m_guild, bytes, crop);
        else
            co_await writes.setAvatar(bytes, crop);
        if (!self)
            co_return;
        m_avatar.reset();   // stored: the next attempt does not upload it again
    }
    if (showcaseChanged()) {
        Showcase edited = *m_edited;
        const Showcase answer = co_await writes.saveShowcase(std::move(edited));
        if (!self)
            co_return;
        // With the answer as baseline the showcase no longer counts as changed, so a retry after a
        // later failure skips this step.
        m_baseline = answer;
        m_edited = answer;
    }
    if (m_guild) {
        co_await writes.setGuildProfile(*m_guild, bio, name);
        co_return;
    }
    LookChanges changes;
    // An emptied display name is not sent; the reset after the save brings the stored one back.
    if (!name.isEmpty() && name != before.name)
        changes.displayName = name;
    if (bio != before.bio)
        changes.bio = bio;
    // A cleared cover is sent as an empty string, while an untouched one leaves the field unset.
    // The frame works alike.
    if (m_cover != before.cover)
        changes.cover = m_cover.value_or(QString());
    if (m_frame != before.frame)
        changes.frame = m_frame.value_or(QString());
    co_await writes.setLook(std::move(changes));
}

} // namespace tarvolin
