// UpdateCard: the floating card that offers a newer release and follows its Updater through
// download and installation, with a retry or the site after a failure.
#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

class QPushButton;

namespace tarvolin {

class ButtonRow;
class IconAction;
class ProgressLine;
class ToneLabel;
class Updater;

class UpdateCard : public QWidget
{
    Q_OBJECT

public:
    // `onLater` dismisses the card; `onNews` opens the what's-new dialog at the release's version.
    UpdateCard(Updater &updater, std::function<void()> onLater, std::function<void()> onNews,
               QWidget *parent = nullptr);

private:
    void refresh();

    QPointer<Updater> m_updater;
    ToneLabel *m_body;
    ProgressLine *m_bar;
    IconAction *m_later;
    QPushButton *m_secondary;
    QPushButton *m_primary;
    ButtonRow *m_buttons;
    std::function<void()> m_onNews;
};

} // namespace tarvolin
