// MePanel: the signed-in account at the bottom of the sidebars, its avatar, name and status, and
// the settings button. A tap on the account opens the own profile card.
#pragma once

#include <QWidget>

#include <functional>
#include <optional>

namespace tarvolin {

class PersonActions;
class Workspace;

class MePanel : public QWidget
{
    Q_OBJECT

public:
    // `onSettings` opens the settings at the page titled as given, or where they open by default.
    MePanel(Workspace &workspace, std::function<void(std::optional<QString>)> onSettings,
            PersonActions *people = nullptr, QWidget *parent = nullptr);

    QString name() const;
    QString status() const;

protected:
    void changeEvent(QEvent *event) override;

private:
    void rebuild();

    Workspace &m_workspace;
    std::function<void(std::optional<QString>)> m_onSettings;
    PersonActions *m_people;
    QWidget *m_content = nullptr;
    QString m_name;
    QString m_status;
};

} // namespace tarvolin
