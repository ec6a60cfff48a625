#include "TLMDSimpleLabel.h"

#include <QImage>
#include <QTest>

class tst_TLMDSimpleLabel : public QObject {
    Q_OBJECT
private slots:
    void drawsTheShadowOnePixelRightAndDown();
    void takesNoInput();
};

void tst_TLMDSimpleLabel::drawsTheShadowOnePixelRightAndDown() {
    QWidget form;
    form.resize(272, 28);
    QPalette palette = form.palette();
    palette.setColor(QPalette::Window, QColor(0, 255, 0));
    form.setPalette(palette);
    form.setAutoFillBackground(true);

    TLMDSimpleLabel label(&form);
    label.SetBounds(0, 0, 272, 28);
    label.SetCaption(QString::fromUtf8("Configuração de Acessos"));
    label.SetFont({"Tahoma", -21, true, clWhite});
    // Plain pixels, so that text and shadow can be told apart exactly.
    QFont crisp = label.font();
    crisp.setStyleStrategy(QFont::NoAntialias);
    label.setFont(crisp);

    const QImage image = form.grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Compared as 8-bit values: palette colours carry more precision than pixels.
    const QRgb text = qRgb(255, 255, 255);
    const QRgb shadow = ColorToQColor(clBtnShadow).rgb();
    const QRgb background = qRgb(0, 255, 0);
    QVERIFY(shadow != text && shadow != background);

    int textPixels = 0, shadowPixels = 0;
    QRect textBox;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (pixel == text) {
                ++textPixels;
                textBox |= QRect(x, y, 1, 1);
                // What lies one pixel right and down is text or its shadow.
                if (x + 1 < image.width() && y + 1 < image.height()) {
                    const QRgb next = image.pixel(x + 1, y + 1);
                    QVERIFY2(next == text || next == shadow,
                             qPrintable(QString("at %1,%2").arg(x).arg(y)));
                }
            } else if (pixel == shadow) {
                ++shadowPixels;
                // Every shadow pixel belongs to a text pixel one up and left.
                QVERIFY(x > 0 && y > 0);
                QCOMPARE(image.pixel(x - 1, y - 1), text);
            }
        }
    }
    QVERIFY(textPixels > 50);
    QVERIFY(shadowPixels > 20);
    // No background of its own.
    QCOMPARE(image.pixel(0, 27), background);
    QCOMPARE(image.pixel(271, 27), background);
    // Centred horizontally, at the top of the box.
    QVERIFY2(qAbs(textBox.left() - (image.width() - 1 - textBox.right())) <= 2,
             qPrintable(QString("text from %1 to %2").arg(textBox.left()).arg(textBox.right())));
    QVERIFY(textBox.top() < 8);
}

void tst_TLMDSimpleLabel::takesNoInput() {
    QWidget form;
    form.resize(300, 60);
    TLMDSimpleLabel label(&form);
    label.SetBounds(8, 7, 272, 28);
    label.SetCaption("Configuração de Acessos");
    QCOMPARE(label.focusPolicy(), Qt::NoFocus);
    // A click on the label lands on the form beneath it.
    QCOMPARE(form.childAt(label.geometry().center()), nullptr);
}

QTEST_MAIN(tst_TLMDSimpleLabel)
#include "tst_TLMDSimpleLabel.moc"
