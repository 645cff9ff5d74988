// ChannelSaveBar: the bar under a channel settings page while its draft differs or a save
// failed: the message, "Reset" and "Save".
#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

namespace tarvolin {

class ThemedLabel;

class ChannelSaveBar : public QWidget
{
    Q_OBJECT

public:
    explicit ChannelSaveBar(QWidget *parent = nullptr);

    // An empty error shows "You have unsaved changes".
    void setState(bool busy, const QString &error);
    QString text() const;
    QPushButton *resetButton() const { return m_reset; }
    QPushButton *saveButton() const { return m_save; }

Q_SIGNALS:
    void resetClicked();
    void saveClicked();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ThemedLabel *m_text;
    QPushButton *m_reset;
    QPushButton *m_save;
};

} // namespace tarvolin
