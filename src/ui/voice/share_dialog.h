// ShareDialog: what to share and in which quality: the screens and windows, read once as it
// opens, their thumbnails filled in as the engine makes them, the first screen chosen, and
// "Go live" once one is chosen.
// shareScreen opens it over a window and starts the share that was picked.
#pragma once

#include "api/task_scope.h"
#include "design_system/segments.h"
#include "voice/voice.h"

#include <QDialog>
#include <QPointer>

#include <optional>

class QGridLayout;
class QPushButton;
class QScrollArea;
class QStackedWidget;

namespace tarvolin {

class ShareDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ShareDialog(Voice &voice, QWidget *parent = nullptr);

    StreamQuality quality() const { return m_quality; }
    const std::optional<QString> &selected() const { return m_selected; }
    // None while the sources load.
    const std::optional<QList<ScreenSource>> &sources() const { return m_sources; }
    QPushButton *goLive() const { return m_goLive; }
    SegmentsFrame *qualityView() const { return m_qualityView; }
    // The tiles of the sources, in their order.
    QList<QWidget *> tiles() const;

    // The first screen, else the first source, else none.
    static std::optional<QString> firstChoice(const QList<ScreenSource> &sources);

Q_SIGNALS:
    void sourcesListed();

private:
    QCoro::Task<> load();
    void showThumbnail(const QString &sourceId, const QByteArray &png);
    void showSources();
    // Sizes the body for the columns that `context`'s window has room for; their number.
    int fitBody(const QWidget *context);
    void select(const QString &id);
    void setQuality(StreamQuality quality);

    Voice &m_voice;
    StreamQuality m_quality = StreamQuality::P720;
    std::optional<QList<ScreenSource>> m_sources;
    std::optional<QString> m_selected;
    QStackedWidget *m_body;
    QWidget *m_grid;
    QScrollArea *m_scroll;
    QPushButton *m_goLive;
    SegmentsFrame *m_qualityView;
    std::unique_ptr<SourceThumbnails> m_thumbnails;   // being made; stops with the dialog
    TaskScope m_tasks;
};

// Opens the dialog over `context` and, after a choice, shares the source; ends when the share has
// started or failed (the engine keeps the failure) or the dialog was dismissed.
QCoro::Task<> shareScreen(QPointer<QWidget> context, QPointer<Voice> voice);

} // namespace tarvolin
