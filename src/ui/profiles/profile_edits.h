// ProfileEdits: the profile editor's state without its views: which profile is edited (the main
// one or one server's), the edits, the values the store holds, whether anything is unsaved, and
// the save that stores the avatar, the showcase and the fields in turn.
#pragma once

#include "api/models/member.h"
#include "api/models/showcase.h"
#include "api/task_scope.h"
#include "ui/common/fitted.h"

#include <QObject>
#include <QString>

#include <optional>

namespace tarvolin {

class Workspace;

// What the store holds for the profile edited.
struct SavedProfile
{
    QString name;
    QString bio;
    std::optional<QString> cover;
    std::optional<QString> frame;
};

class ProfileEdits : public QObject
{
    Q_OBJECT

public:
    // A server the store does not hold opens the main profile. Resets, then loads the server's
    // members and the showcase.
    ProfileEdits(Workspace &workspace, std::optional<QString> guildId, QObject *parent = nullptr);

    const std::optional<QString> &guild() const { return m_guild; }
    // My member in the server's loaded member list; none on the main profile or before it loads.
    const Member *myMember() const;
    SavedProfile saved() const;

    const QString &name() const { return m_name; }
    const QString &bio() const { return m_bio; }
    const std::optional<QString> &cover() const { return m_cover; }
    const std::optional<QString> &frame() const { return m_frame; }
    // None: no change; a picture to upload, or nothing to remove the avatar.
    const std::optional<std::optional<Fitted>> &avatarChange() const { return m_avatar; }
    const std::optional<Showcase> &showcase() const { return m_edited; }
    bool showcaseFailed() const { return m_showcaseFailed; }
    bool isBusy() const { return m_busy; }
    const std::optional<QString> &error() const { return m_error; }

    bool hasAvatar() const;
    bool showcaseChanged() const;
    bool isDirty() const;

    void setName(QString name);
    void setBio(QString bio);
    // The selected scene or colour again, in any letter case, clears the cover.
    void pickCover(const QString &value);
    // None clears the frame; the selected frame again keeps it.
    void pickFrame(std::optional<QString> value);
    void setAvatar(std::optional<Fitted> picture);
    void setShowcase(Showcase showcase);
    void reset();
    // Another profile, unless it is the one shown or `blocked` (unsaved edits).
    bool switchTo(std::optional<QString> guildId, bool blocked);

    // Each step that succeeds is kept: a failure later leaves it stored and no longer pending.
    [[nodiscard]] QCoro::Task<> save();
    [[nodiscard]] QCoro::Task<> loadShowcase();
    void startLoadShowcase();

Q_SIGNALS:
    void changed();
    // A save stored everything.
    void stored();

private:
    bool differsFrom(const SavedProfile &stored) const;
    [[nodiscard]] QCoro::Task<> loadMembers(QString guildId);
    [[nodiscard]] QCoro::Task<> storeSteps(SavedProfile saved, QString name, QString bio);

    Workspace &m_ws;
    std::optional<QString> m_guild;
    QString m_name;
    QString m_bio;
    std::optional<QString> m_cover;
    std::optional<QString> m_frame;
    std::optional<std::optional<Fitted>> m_avatar;
    std::optional<Showcase> m_baseline;
    std::optional<Showcase> m_edited;
    bool m_showcaseFailed = false;
    bool m_busy = false;
    std::optional<QString> m_error;
    TaskScope m_tasks;
};

} // namespace tarvolin
