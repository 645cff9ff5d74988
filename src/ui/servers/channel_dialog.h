// ChannelDialog: "Create channel", a text or voice channel or a category, optionally inside a
// category and optionally private to the owner and the ticked roles. It closes itself once the
// server has the channel; a failure shows under the name.
#pragma once

#include "api/models/channel.h"
#include "api/ordered_json.h"
#include "api/task_scope.h"

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <optional>

class QComboBox;
class QLineEdit;
class QPushButton;
class QWidget;

namespace tarvolin {

class RoleChips;
template<typename T>
class Segments;
class ThemedLabel;
class ToggleSwitch;
class Workspace;

// What a new channel is made of.
struct NewChannel
{
    ChannelKind kind = ChannelKind::Text;
    QString name;
    std::optional<QString> parentId;
    bool isPrivate = false;
    QStringList see;   // in the order ticked

    // The request body: the parent only for a channel, the roles only when private.
    OrderedJsonObject body() const;
};

// The name of a kind as requests carry it.
QString kindName(ChannelKind kind);
// The categories of a server in channel order.
QList<Channel> categoriesOf(const Workspace &workspace, const QString &guildId);

class ChannelDialog : public QDialog
{
    Q_OBJECT

public:
    ChannelDialog(Workspace &workspace, QString guildId, std::optional<QString> parentId,
                  ChannelKind kind = ChannelKind::Text, QWidget *parent = nullptr);

    void chooseKind(ChannelKind kind);
    void chooseParent(std::optional<QString> parentId);
    void setPrivate(bool on);
    void toggleRole(const QString &roleId);
    NewChannel chosen() const;
    QString errorText() const { return m_error; }
    QLineEdit *nameField() const { return m_name; }
    QComboBox *categoryBox() const { return m_category; }
    QWidget *rolesBlock() const { return m_roles; }
    QPushButton *createButton() const { return m_create; }
    QCoro::Task<> save();

private:
    void refresh();

    Workspace &m_ws;
    const QString m_guildId;
    NewChannel m_new;
    bool m_busy = false;
    QString m_error;
    Segments<ChannelKind> *m_kinds;
    QLineEdit *m_name;
    ThemedLabel *m_errorLine;
    QWidget *m_categoryBlock = nullptr;
    QComboBox *m_category = nullptr;
    ToggleSwitch *m_private;
    QWidget *m_roles;
    RoleChips *m_chips;
    QPushButton *m_create;
    TaskScope m_tasks;
};

// Opens the dialog, the category `parentId` chosen when given, and completes when it closes.
QCoro::Task<> createChannel(QWidget *context, Workspace &workspace, QString guildId,
                            std::optional<QString> parentId = std::nullopt);

} // namespace tarvolin
