#include "views/LedCtrl.h"

#include <QImage>

#include <gtest/gtest.h>

#include <memory>

namespace {

const QColor kFormBackground(232, 232, 232);

// Lamps of the DI/DO form's size (22 × 22 dialog units: 33 × 36 pixels) on a form.
class LedFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_form = std::make_unique<QWidget>();
        m_form->setAutoFillBackground(true);
        QPalette pal = m_form->palette();
        pal.setColor(QPalette::Window, kFormBackground);
        m_form->setPalette(pal);
        m_form->resize(200, 60);
    }

    CLedCtrl* AddLamp(int x, int colour, int shape)
    {
        auto* lamp = new CLedCtrl(m_form.get());
        lamp->setGeometry(x, 10, 33, 36);
        lamp->Init(colour, shape, 200);
        return lamp;
    }

    QImage Render() { return m_form->grab().toImage().convertToFormat(QImage::Format_RGB32); }

    std::unique_ptr<QWidget> m_form;
};

TEST_F(LedFixture, RoundLampOnAndOff)
{
    CLedCtrl* lamp = AddLamp(10, LedGeometry::Red, LedGeometry::Circular);
    EXPECT_FALSE(lamp->IsOn());
    lamp->SetOn();
    EXPECT_TRUE(lamp->IsOn());
    const QImage on = Render();
    on.save(QStringLiteral(KRV68_TEST_OUTPUT_DIR "/led_red_on.png"));
    // Centre of the 33 × 36 window: the lamp's colour. Corners: the form shows through.
    EXPECT_EQ(on.pixelColor(10 + 16, 10 + 18), QColor(255, 0, 0));
    EXPECT_EQ(on.pixelColor(10 + 8, 10 + 28), QColor(255, 0, 0));
    EXPECT_EQ(on.pixelColor(10 + 1, 10 + 2), kFormBackground);
    EXPECT_EQ(on.pixelColor(10 + 31, 10 + 33), kFormBackground);
    // Round, not stretched to the taller window: the disc is 33 high, centred.
    EXPECT_EQ(on.pixelColor(10 + 16, 10 + 0), kFormBackground);
    EXPECT_EQ(on.pixelColor(10 + 16, 10 + 35), kFormBackground);
    EXPECT_EQ(on.pixelColor(10 + 16, 10 + 5), QColor(255, 0, 0));
    EXPECT_EQ(on.pixelColor(10 + 5, 10 + 18), QColor(255, 0, 0));

    lamp->SetOff();
    EXPECT_FALSE(lamp->IsOn());
    const QImage off = Render();
    EXPECT_EQ(off.pixelColor(10 + 16, 10 + 18), QColor(0, 0, 0));
    EXPECT_EQ(off.pixelColor(10 + 1, 10 + 2), kFormBackground);
}

TEST_F(LedFixture, ColoursShapesAndPeriod)
{
    CLedCtrl* green = AddLamp(10, LedGeometry::Green, LedGeometry::Square);
    CLedCtrl* unknown = AddLamp(60, 2099, LedGeometry::Circular);
    CLedCtrl* yellow = AddLamp(110, LedGeometry::Yellow, LedGeometry::Circular);
    green->SetOn();
    unknown->SetOn();
    yellow->SetOn();
    EXPECT_EQ(green->Period(), 200);
    const QImage image = Render();
    image.save(QStringLiteral(KRV68_TEST_OUTPUT_DIR "/led_row.png"));
    // Square lamp: filled, grey at the top-left edges and light grey at the bottom-right.
    EXPECT_EQ(image.pixelColor(10 + 16, 10 + 18), QColor(0, 255, 0));
    EXPECT_EQ(image.pixelColor(10 + 1, 10 + 1), QColor(0, 255, 0));
    EXPECT_EQ(image.pixelColor(10, 10 + 10), QColor(128, 128, 128));
    EXPECT_EQ(image.pixelColor(10 + 10, 10), QColor(128, 128, 128));
    EXPECT_EQ(image.pixelColor(10 + 32, 10 + 10), QColor(192, 192, 192));
    EXPECT_EQ(image.pixelColor(10 + 10, 10 + 35), QColor(192, 192, 192));
    // A colour id the lamp does not know shows dark even when on.
    EXPECT_EQ(image.pixelColor(60 + 16, 10 + 18), QColor(0, 0, 0));
    EXPECT_EQ(image.pixelColor(110 + 16, 10 + 18), QColor(255, 255, 0));

    // Off keeps the period for the next On.
    green->SetOff();
    green->SetOn();
    EXPECT_EQ(green->Period(), 200);
}

} // namespace
