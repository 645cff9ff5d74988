// MePanel: the signed-in account at the bottom of the sidebars, its avatar, name and status, the
// voice buttons that are there in a call or not (microphone, deafen and their device menus) and
// the settings button. A tap on the account opens the own profile card. Follows the account's
// changes in place.
#pragma once

#include <QWidget>

#include <functional>
#include <optional>

namespace tarvolin {

class Avatar;
class ElidedLabel;
class PersonActions;
class Voice;
class Workspace;

class MePanel : public QWidget
{
    Q_OBJECT

public:
    // `onSettings` opens the settings at the page titled as given, or where they open by default;
    // `onVoiceSettings` at the voice page. Without an engine the voice buttons are left out.
    MePanel(Workspace &workspace, Voice *voice, std::function<void(std::optional<QString>)> onSettings,
            std::function<void()> onVoiceSettings, PersonActions *people = nullptr, QWidget *parent = nullptr);

    QString name() const;
    QString status() const;

protected:
    void changeEvent(QEvent *event) override;

private:
    QWidget *makeAccount();
    // Sets the account's picture, name and status in place.
    void refresh();

    Workspace &m_workspace;
    std::function<void(std::optional<QString>)> m_onSettings;
    PersonActions *m_people;
    QWidget *m_account = nullptr;
    Avatar *m_avatar = nullptr;
    ElidedLabel *m_name = nullptr;
    ElidedLabel *m_status = nullptr;
};

} // namespace tarvolin
