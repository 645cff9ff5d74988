// NewEmojiDialog: the last step of an emoji upload: the cropped picture on a dark and a light
// plate, its name with the rule and the taken-name check, and the upload itself.
#pragma once

#include "ui/common/fitted.h"

#include <QDialog>
#include <QString>

#include <QCoroTask>

class QLineEdit;
class QPushButton;

namespace tarvolin {

class ThemedLabel;
class Workspace;

class NewEmojiDialog : public QDialog
{
    Q_OBJECT

public:
    NewEmojiDialog(Workspace &workspace, QString guildId, QString fileName, Fitted fitted, QWidget *parent = nullptr);

    QLineEdit *nameField() const { return m_name; }
    QPushButton *uploadButton() const { return m_upload; }
    // The error under the field, else its hint.
    QString noteText() const;

private:
    void refresh();
    QString error() const;
    QCoro::Task<> upload();

    Workspace &m_ws;
    const QString m_guildId;
    const QString m_fileName;
    const Fitted m_fitted;
    QLineEdit *m_name;
    ThemedLabel *m_note;
    QPushButton *m_upload;
    bool m_busy = false;
    QString m_taken;   // the name the server last refused as taken
};

} // namespace tarvolin
