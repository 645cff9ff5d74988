// GifTab: the body of the picker's GIF tab: the feed's GIFs in two columns of moving previews
// (only under the pointer, never with reduced motion), placeholders while a page loads, the next
// page when the end comes near, and the error view with Retry when nothing could be shown.
#pragma once

#include "state/store/gifs.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QScrollArea;
class QStackedLayout;

namespace tarvolin {

class GifFeed;
class Preferences;

class GifTab : public QWidget
{
    Q_OBJECT

public:
    using Pick = std::function<void(const Gif &gif, const QString &query, bool keepOpen)>;

    GifTab(Klipy &client, QString query, Preferences *preferences, Pick pick, QWidget *parent = nullptr);

    // The picker's search text, trimmed.
    void setQuery(const QString &query);
    GifFeed &feed() const { return *m_feed; }
    QWidget *grid() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    class Grid;

    void refresh();
    void scrolled();

    GifFeed *m_feed;
    QPointer<Preferences> m_preferences;
    Pick m_pick;
    QStackedLayout *m_pages = nullptr;
    QWidget *m_header = nullptr;
    QScrollArea *m_scroll = nullptr;
    Grid *m_grid = nullptr;
    QWidget *m_error = nullptr;
    QWidget *m_nothing = nullptr;
};

} // namespace tarvolin
