#pragma once

#include "Graphics.h"

#include <QWidget>

// A one-line text label with no background that draws its text twice: in the
// shadow colour ShadowDepth pixels right and down, then in its own colour.
class TLMDSimpleLabel : public QWidget {
    Q_OBJECT
public:
    explicit TLMDSimpleLabel(QWidget *parent);

    void SetBounds(int left, int top, int width, int height);
    void SetCaption(const QString &caption);
    QString Caption() const { return m_caption; }
    void SetFont(const TFontSpec &font); // the font's colour is the text's
    void SetShadowColor(TColor color);
    void SetShadowDepth(int depth);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_caption;
    TColor m_textColor = clBlack;
    TColor m_shadowColor = clBtnShadow;
    int m_shadowDepth = 1;
};
