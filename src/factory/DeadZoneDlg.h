#pragma once

#include <QDialog>

class CGridCtrl;
class QPushButton;

// "死区设置": the meter's ten dead-zone thresholds in a grid of 11 rows × 3 columns, the
// meter's values ("当前值", read-only) beside the operator's ("设定值", digits only, starting
// from the fixed defaults each time the dialog opens).
//
// Opening the dialog reads the block once it shows. "上传" reads it again; "下设" writes the
// set values (after the key word) and reads the block back; "退出" closes the dialog. A read
// that gets no valid reply says "无法读取仪表数据!" and leaves the current values as they were.
class CDeadZoneDlg : public QDialog
{
    Q_OBJECT
public:
    explicit CDeadZoneDlg(QWidget* parent = nullptr);

    // "上传": reads the ten registers (200 ms wait) into the "当前值" column.
    void OnUpload();
    // "下设": checks the set values, writes the block, waits 200 ms and uploads.
    void OnDownload();

    CGridCtrl* Grid() const { return m_grid; }
    QPushButton* UploadButton() const { return m_upload; }
    QPushButton* DownloadButton() const { return m_download; }
    QPushButton* ExitButton() const { return m_exit; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    CGridCtrl* m_grid = nullptr;       // child widget
    QPushButton* m_upload = nullptr;   // child widget
    QPushButton* m_download = nullptr; // child widget
    QPushButton* m_exit = nullptr;     // child widget
    bool m_openingUploadDone = false;
};
