// MembersPage: the server's members with a search, each with its username, roles and time-out,
// and the member menu. It follows the store's member list and changes nothing itself.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <QWidget>

class QLineEdit;

namespace tarvolin {

class PersonActions;
class SettingsBody;
class Workspace;
struct GuildView;
struct Member;

class MembersPage : public QWidget
{
    Q_OBJECT

public:
    MembersPage(Workspace &workspace, PersonActions &people, QString guildId, QWidget *parent = nullptr);

    QLineEdit *searchField() const { return m_search; }
    // The display names listed, top to bottom; empty while loading or when nobody matches.
    QStringList listed() const;

private:
    void refresh();
    // What the rows show, as one text; empty while the list is not loaded.
    QString shapeOf(const GuildView &view) const;
    QWidget *makeRow(const GuildView &view, const Member &member);

    Workspace &m_ws;
    PersonActions &m_people;
    const QString m_guildId;
    QLineEdit *m_search;
    SettingsBody *m_body;
    QStringList m_listed;
    std::optional<QString> m_shape;
};

} // namespace tarvolin
