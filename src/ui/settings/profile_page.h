// ProfilePage: the "Profile" page: the avatar and the display name, edited and then saved in two
// steps (the avatar first, so a stored avatar stays stored when the rename fails) under its own
// save bar; the username, the sign-in e-mail and the Discord link row.
#pragma once

#include "api/task_scope.h"
#include "ui/common/fitted.h"
#include "ui/settings/account_hooks.h"

#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <optional>

class QLabel;
class QLineEdit;
class QVBoxLayout;

namespace tarvolin {

class DiscordRow;
class PictureField;
class SaveBar;
class SettingRow;
class SettingsBody;
class Workspace;

class ProfilePage : public QWidget
{
    Q_OBJECT

public:
    ProfilePage(Workspace &workspace, AccountHooks hooks, QWidget *parent = nullptr);

    // The trimmed name is not empty and differs from the account's.
    bool nameChanged() const;
    bool isDirty() const;
    bool isSaving() const { return m_saving; }
    const std::optional<QString> &error() const { return m_error; }

    // Picks a new avatar (a picture) or its removal (none).
    void pickAvatar(std::optional<Fitted> picture);
    QCoro::Task<> save();
    void reset();

    QLineEdit *nameField() const { return m_name; }
    PictureField *pictureField() const { return m_picture; }
    SaveBar *saveBar() const { return m_bar; }
    DiscordRow *discordRow() const { return m_discord; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void refresh();
    void makePicture();
    void arrange();

    Workspace &m_ws;
    AccountHooks m_hooks;
    // None: untouched; a picture: a new one; an empty one: removal.
    std::optional<std::optional<Fitted>> m_picked;
    bool m_saving = false;
    std::optional<QString> m_error;

    SettingsBody *m_body;
    QVBoxLayout *m_pictureSlot;
    PictureField *m_picture = nullptr;
    QLineEdit *m_name;
    QLabel *m_counter;
    QLabel *m_username;
    SettingRow *m_email;
    DiscordRow *m_discord;
    SaveBar *m_bar;
    TaskScope m_tasks;
};

} // namespace tarvolin
