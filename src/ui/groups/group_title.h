// GroupTitle: an open group's title in the chat header: its icon, which any member changes by
// picking a picture, and its name, which any member renames in place (Enter or a click outside
// saves, Escape leaves it as it was). It follows the store.
#pragma once

#include "api/task_scope.h"

#include <QString>
#include <QWidget>

#include <QCoroTask>

class QHBoxLayout;
class QLineEdit;
class QToolButton;

namespace tarvolin {

class Avatar;
class ElidedLabel;
class Workspace;

class GroupTitle : public QWidget
{
    Q_OBJECT

public:
    GroupTitle(Workspace &ws, QString channelId, QWidget *parent = nullptr);

    bool isEditing() const { return m_editing; }
    bool isUploading() const { return m_uploading; }
    QToolButton *iconButton() const { return m_icon; }
    ElidedLabel *nameLabel() const { return m_name; }
    QLineEdit *field() const { return m_field; }

    // A tap on the name.
    void edit();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refresh();
    void save();
    void stopEditing();
    QCoro::Task<> changeIcon();

    Workspace &m_ws;
    const QString m_channelId;
    bool m_editing = false;
    bool m_uploading = false;
    QToolButton *m_icon;
    Avatar *m_face = nullptr;
    ElidedLabel *m_name;
    QLineEdit *m_field;
    TaskScope m_tasks;
};

} // namespace tarvolin
