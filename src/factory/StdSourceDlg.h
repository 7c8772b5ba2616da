#pragma once

#include <QDialog>

#include <array>

class QLineEdit;

// "标准源设置": what the standard source is set to, Ua, Ub, Uc in volts and Ia, Ib, Ic in
// amperes. 确定 takes the six numbers only when every field holds a source setting
// (Calib::ReadSourceField); otherwise it names the first field that does not ("警告",
// exclamation icon) and the dialog stays open.
class CStdSourceDlg : public QDialog
{
    Q_OBJECT
public:
    explicit CStdSourceDlg(QWidget* parent = nullptr);

    void SetValues(const std::array<float, 3>& volts, const std::array<float, 3>& amps);
    std::array<float, 3> Volts() const;
    std::array<float, 3> Amps() const;

    // Ua, Ub, Uc, Ia, Ib, Ic.
    QLineEdit* Field(int index) const { return m_fields[static_cast<std::size_t>(index)]; }

    void accept() override;

private:
    float Value(int index) const;

    std::array<QLineEdit*, 6> m_fields{}; // child widgets
};
