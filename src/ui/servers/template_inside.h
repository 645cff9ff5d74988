// TemplateInside: the read-only preview of a server file's or template's roles and channels:
// role chips in their colours, then the channels by category with their access notes.
#pragma once

#include "state/store/server_file.h"

#include <QColor>
#include <QString>
#include <QWidget>

namespace tarvolin {

struct TarvolinPalette;

class TemplateInside : public QWidget
{
    Q_OBJECT

public:
    explicit TemplateInside(const TemplatePreview &preview, QWidget *parent = nullptr);

    // The notes of one channel row, joined with " · "; empty when none applies.
    static QString notesOf(const TemplatePreview &preview, const JsonValue &channel);
    // "volume-lock", "hash-lock", "volume" or "hash".
    static QString iconOf(const JsonValue &channel);
    // "#RRGGBB" as an opaque colour; anything else gives the muted text colour.
    static QColor colourOf(const JsonValue &role, const TarvolinPalette &palette);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace tarvolin
