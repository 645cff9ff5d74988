// PlayingLine: the line under a person's name that tells which game they play: the game's icon
// (a gamepad without a catalog id) and "Playing " with the name the presence reports. With a
// catalog id the line opens the game's page.
#pragma once

#include <QAbstractButton>
#include <QString>

#include <optional>

class QLabel;

namespace tarvolin {

class GameActions;
class GameData;

class PlayingLine : public QAbstractButton
{
    Q_OBJECT

public:
    static constexpr int kMark = 16;

    // `actions` opens the page; without it, or while it offers none, the line is plain text.
    PlayingLine(GameData &catalog, QString name, std::optional<QString> gameId, GameActions *actions,
                QWidget *parent = nullptr);

    bool opensGame() const { return m_opens; }
    QString text() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QString m_name;
    std::optional<QString> m_gameId;
    bool m_opens;
    QWidget *m_mark;
    QLabel *m_text;
};

} // namespace tarvolin
