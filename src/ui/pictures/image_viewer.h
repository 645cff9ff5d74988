// ImageViewer: the picture attachments of one message full-screen over a dark veil, one at a
// time, with zoom and pan, stepping between them, opening the shown one in the browser and
// closing. It draws in fixed light colours whatever the theme, since it always sits on the veil.
#pragma once

#include "api/models/message.h"
#include "ui/pictures/viewer_zoom.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QSet>
#include <QWidget>

#include <utility>

#include <QCoroTask>

class QLabel;
class QNetworkAccessManager;
class QPushButton;
class QToolButton;

namespace tarvolin {

class ImageViewer : public QWidget
{
    Q_OBJECT

public:
    // Covers `parent` (the window) whole; `start` is clamped into the list.
    ImageViewer(QList<Attachment> attachments, int start, QWidget *parent);

    int at() const { return m_at; }
    const Attachment &shown() const { return m_attachments[m_at]; }
    const ViewerZoom &zoom() const { return m_zoom; }
    QString detailsLine() const;
    QString percentText() const;
    bool isNarrow() const;

    void go(int step);
    // Zooms about `at` in the picture area's coordinates; none: about its centre.
    void zoomTo(qreal scale, std::optional<QPointF> at = std::nullopt);

    QToolButton *zoomOutButton() const { return m_zoomOut; }
    QToolButton *zoomInButton() const { return m_zoomIn; }
    QPushButton *percentButton() const { return m_percent; }
    QToolButton *previousButton() const { return m_previous; }
    QToolButton *nextButton() const { return m_next; }
    QWidget *area() const;
    // The box the shown picture is drawn in, in the area's coordinates, unzoomed.
    QRectF pictureRect() const;
    // Whether the shown picture loaded, failed, or is still on its way.
    enum class Load { Loading, Shown, Failed };
    Load load() const;

Q_SIGNALS:
    void closed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    class Area;

    void build();
    void refresh();
    void fetch(const Attachment &attachment);
    void close();

    QList<Attachment> m_attachments;
    int m_at;
    ViewerZoom m_zoom;
    QNetworkAccessManager *m_network;
    QHash<QString, QImage> m_pictures;   // by attachment id
    QSet<QString> m_failed;
    QSet<QString> m_loading;
    QLabel *m_name = nullptr;
    QLabel *m_details = nullptr;
    QToolButton *m_zoomOut = nullptr;
    QPushButton *m_percent = nullptr;
    QToolButton *m_zoomIn = nullptr;
    QToolButton *m_open = nullptr;
    QToolButton *m_close = nullptr;
    QToolButton *m_previous = nullptr;
    QToolButton *m_next = nullptr;
    QWidget *m_leftColumn = nullptr;
    QWidget *m_rightColumn = nullptr;
    QWidget *m_bottom = nullptr;
    QLabel *m_position = nullptr;
    QToolButton *m_bottomPrevious = nullptr;
    QToolButton *m_bottomNext = nullptr;
    Area *m_area = nullptr;
    bool m_closed = false;
};

// What a click on an attachment shows: the message's pictures (png, jpeg, gif and webp, in
// message order), or the clicked one alone when there are none, and the clicked one's place in
// that list (0 when it is not in it).
std::pair<QList<Attachment>, int> galleryOf(const QList<Attachment> &attachments, const QString &clickedId);

// Shows the pictures from `index` on, fading in over the window; completes when the viewer
// closes.
QCoro::Task<> showImages(QWidget *context, QList<Attachment> attachments, int index);

} // namespace tarvolin
