// ConfirmCard: asks the user to confirm the account a link attempt found before the link is made:
// the account's face, name, detail and link, what the link means, and the one choice of what it
// may use, which starts ticked.
#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <optional>

class QCheckBox;
class QPushButton;

namespace tarvolin {

class SteamLinking;
class TwitchLinking;

class ConfirmCard : public QWidget
{
    Q_OBJECT

public:
    struct Fill
    {
        QString title;
        QString name;
        std::optional<QString> faceName;
        std::optional<QString> picture;
        std::optional<QString> detail;
        std::optional<QPair<QString, QUrl>> link;   // label and address
        QList<QPair<QString, QString>> points;      // icon name and text
        QString choiceLabel;
        QString choiceHint;
        std::function<void()> notMine;
        std::function<void(bool choice)> connect;
    };

    explicit ConfirmCard(Fill fill, std::function<void(const QUrl &)> open, QWidget *parent = nullptr);

    bool choice() const { return m_choice; }
    void setChoice(bool choice);
    // While busy the choice and both buttons are disabled.
    void setBusy(bool busy);

    QPushButton *connectButton() const { return m_connect; }
    QPushButton *notMineButton() const { return m_notMine; }
    QCheckBox *choiceBox() const { return m_box; }

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    bool m_choice = true;
    bool m_busy = false;
    QWidget *m_choiceRow;
    QCheckBox *m_box;
    QPushButton *m_notMine;
    QPushButton *m_connect;
};

// The cards of the two services, from what their linker found; `connect` gets the choice.
ConfirmCard::Fill steamConfirmFill(const SteamLinking &linking);
ConfirmCard::Fill twitchConfirmFill(const TwitchLinking &linking);

} // namespace tarvolin
