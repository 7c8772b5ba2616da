<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="en">
<context>
    <name>CAboutDlg</name>
    <message>
        <source>About KRV68</source>
        <translation>About KRV68</translation>
    </message>
    <message>
        <source>KRV68 Version 1.0</source>
        <translation>KRV68 Version 1.0</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>CCalibHelpDlg</name>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>CCommSetDlg</name>
    <message>
        <source>Communication Setting</source>
        <translation>Communication Setting</translation>
    </message>
    <message>
        <source>Connection</source>
        <translation>Connection</translation>
    </message>
    <message>
        <source>Device address</source>
        <translation>Device address</translation>
    </message>
    <message>
        <source>Serial port</source>
        <translation>Serial port</translation>
    </message>
    <message>
        <source>Baudrate</source>
        <translation>Baudrate</translation>
    </message>
    <message>
        <source>Databits</source>
        <translation>Databits</translation>
    </message>
    <message>
        <source>Parity</source>
        <translation>Parity</translation>
    </message>
    <message>
        <source>Stopbits</source>
        <translation>Stopbits</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>Connect</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Host</source>
        <translation>Host</translation>
    </message>
    <message>
        <source>TCP port</source>
        <translation>TCP port</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>Communication failed!</source>
        <translation>Communication failed!</translation>
    </message>
    <message>
        <source>simulated meter</source>
        <translation>simulated meter</translation>
    </message>
</context>
<context>
    <name>CDMDForm</name>
    <message>
        <source>Clear</source>
        <translation>Clear</translation>
    </message>
</context>
<context>
    <name>CDeadZoneDlg</name>
    <message>
        <source>死区设置</source>
        <translation>Dead zones</translation>
    </message>
    <message>
        <source>上传</source>
        <translation>Read</translation>
    </message>
    <message>
        <source>下设</source>
        <translation>Write</translation>
    </message>
    <message>
        <source>退出</source>
        <translation>Exit</translation>
    </message>
</context>
<context>
    <name>CHarmonicChartPage</name>
    <message>
        <source>不能创建图表控件!</source>
        <translation>Can't create the chart control!</translation>
    </message>
</context>
<context>
    <name>CMainFrame</name>
    <message>
        <source>Connect(&amp;C)</source>
        <translation>Connect(&amp;C)</translation>
    </message>
    <message>
        <source>Connect to device</source>
        <translation>Connect to device</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>Connect</translation>
    </message>
    <message>
        <source>Stop communication</source>
        <translation>Stop communication</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Item window(&amp;I)</source>
        <translation>Item window(&amp;I)</translation>
    </message>
    <message>
        <source>显示或隐藏项目窗口</source>
        <translation>Show or hide the item window</translation>
    </message>
    <message>
        <source>显隐项目窗口</source>
        <translation>Show/hide item window</translation>
    </message>
    <message>
        <source>About(&amp;A)...</source>
        <translation>About(&amp;A)...</translation>
    </message>
    <message>
        <source>About</source>
        <translation>About</translation>
    </message>
    <message>
        <source>New</source>
        <translation>New</translation>
    </message>
    <message>
        <source>View(&amp;V)</source>
        <translation>View(&amp;V)</translation>
    </message>
    <message>
        <source>Tool(&amp;T)</source>
        <translation>Tool(&amp;T)</translation>
    </message>
    <message>
        <source>Show or hide the toolbar</source>
        <translation>Show or hide the toolbar</translation>
    </message>
    <message>
        <source>Status bar(&amp;S)</source>
        <translation>Status bar(&amp;S)</translation>
    </message>
    <message>
        <source>Show or hide the status bar</source>
        <translation>Show or hide the status bar</translation>
    </message>
    <message>
        <source>Language(&amp;L)</source>
        <translation>Language(&amp;L)</translation>
    </message>
    <message>
        <source>Help(&amp;H)</source>
        <translation>Help(&amp;H)</translation>
    </message>
    <message>
        <source>Toolbar</source>
        <translation>Toolbar</translation>
    </message>
    <message>
        <source>Ready</source>
        <translation>Ready</translation>
    </message>
    <message>
        <source> Items </source>
        <translation> Items </translation>
    </message>
    <message>
        <source>Traffic(&amp;R)</source>
        <translation>Traffic(&amp;R)</translation>
    </message>
    <message>
        <source>Show or hide the traffic monitor</source>
        <translation>Show or hide the traffic monitor</translation>
    </message>
    <message>
        <source>Export view as CSV...</source>
        <translation>Export view as CSV...</translation>
    </message>
    <message>
        <source>Save what the current view's table shows</source>
        <translation>Save what the current view's table shows</translation>
    </message>
    <message>
        <source>Stop(&amp;S)</source>
        <translation>Stop(&amp;S)</translation>
    </message>
    <message>
        <source>Display program information, version number and copyright</source>
        <translation>Display program information, version number and copyright</translation>
    </message>
    <message>
        <source>Phasors</source>
        <translation>Phasors</translation>
    </message>
    <message>
        <source>Trend</source>
        <translation>Trend</translation>
    </message>
    <message>
        <source>Go to(&amp;G)</source>
        <translation>Go to(&amp;G)</translation>
    </message>
    <message>
        <source>Open </source>
        <translation>Open </translation>
    </message>
    <message>
        <source>Export view as shown...</source>
        <translation>Export view as shown...</translation>
    </message>
    <message>
        <source>Save the current view's table with its texts as shown, units included</source>
        <translation>Save the current view's table with its texts as shown, units included</translation>
    </message>
</context>
<context>
    <name>CModeDlg</name>
    <message>
        <source>模式选择</source>
        <translation>Mode</translation>
    </message>
    <message>
        <source>客户版</source>
        <translation>Customer</translation>
    </message>
    <message>
        <source>内部版</source>
        <translation>Internal</translation>
    </message>
    <message>
        <source>进入</source>
        <translation>Enter</translation>
    </message>
    <message>
        <source>退出</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>口令错误!</source>
        <translation>Wrong password!</translation>
    </message>
    <message>
        <source>警告</source>
        <translation>Warning</translation>
    </message>
</context>
<context>
    <name>CNavigationTable</name>
    <message>
        <source>Real-time measuring</source>
        <translation>Real-time measuring</translation>
    </message>
    <message>
        <source>Energy</source>
        <translation>Energy</translation>
    </message>
    <message>
        <source>Demand</source>
        <translation>Demand</translation>
    </message>
    <message>
        <source>Harmonic</source>
        <translation>Harmonic</translation>
    </message>
    <message>
        <source>Alarm</source>
        <translation>Alarm</translation>
    </message>
    <message>
        <source>DI/DO</source>
        <translation>DI/DO</translation>
    </message>
    <message>
        <source>Device parameter</source>
        <translation>Device parameter</translation>
    </message>
    <message>
        <source>Alarm parameter</source>
        <translation>Alarm parameter</translation>
    </message>
    <message>
        <source>设备设置</source>
        <translation>Device settings</translation>
    </message>
    <message>
        <source>仪表校准</source>
        <translation>Calibration</translation>
    </message>
    <message>
        <source>Real-time data</source>
        <translation>Real-time data</translation>
    </message>
    <message>
        <source>Setting</source>
        <translation>Setting</translation>
    </message>
</context>
<context>
    <name>CPasswordDlg</name>
    <message>
        <source>操作口令</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>密码</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>CPhasorDock</name>
    <message>
        <source>Waiting for a reading</source>
        <translation>Waiting for a reading</translation>
    </message>
    <message>
        <source>Open Real-time measuring to update</source>
        <translation>Open Real-time measuring to update</translation>
    </message>
    <message>
        <source>Phasors</source>
        <translation>Phasors</translation>
    </message>
    <message>
        <source>Wiring:</source>
        <translation>Wiring:</translation>
    </message>
    <message>
        <source>Save PNG...</source>
        <translation>Save PNG...</translation>
    </message>
    <message>
        <source>Save phasor picture</source>
        <translation>Save phasor picture</translation>
    </message>
    <message>
        <source>PNG pictures (*.png)</source>
        <translation>PNG pictures (*.png)</translation>
    </message>
</context>
<context>
    <name>CSetDeviceForm</name>
    <message>
        <source>系统配置</source>
        <translation>System configuration</translation>
    </message>
    <message>
        <source>继电器</source>
        <translation>Relay</translation>
    </message>
    <message>
        <source>电流等级</source>
        <translation>Current class</translation>
    </message>
    <message>
        <source>上传</source>
        <translation>Read</translation>
    </message>
    <message>
        <source>下设</source>
        <translation>Write</translation>
    </message>
    <message>
        <source>恢复默认系数</source>
        <translation>Factory reset</translation>
    </message>
    <message>
        <source>恢复用户参数</source>
        <translation>Reset user settings</translation>
    </message>
</context>
<context>
    <name>CSizingControlBar</name>
    <message>
        <source>Hide</source>
        <translation>Hide</translation>
    </message>
</context>
<context>
    <name>CStdSourceDlg</name>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>警告</source>
        <translation>Warning</translation>
    </message>
</context>
<context>
    <name>CTestReportDlg</name>
    <message>
        <source>测试报告</source>
        <translation>Test report</translation>
    </message>
    <message>
        <source>英文版</source>
        <translation>English version</translation>
    </message>
    <message>
        <source>序号</source>
        <translation>Serial no.</translation>
    </message>
    <message>
        <source>仪表型号</source>
        <translation>Meter model</translation>
    </message>
    <message>
        <source>额定电压</source>
        <translation>Rated voltage</translation>
    </message>
    <message>
        <source>额定电流</source>
        <translation>Rated current</translation>
    </message>
    <message>
        <source>测试电压</source>
        <translation>Test voltage</translation>
    </message>
    <message>
        <source>测试电流</source>
        <translation>Test current</translation>
    </message>
    <message>
        <source>测试员</source>
        <translation>Tester</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>CTimeEForm</name>
    <message>
        <source>Clear</source>
        <translation>Clear</translation>
    </message>
</context>
<context>
    <name>CTrafficDock</name>
    <message>
        <source>Traffic</source>
        <translation>Traffic</translation>
    </message>
    <message>
        <source>Connection lost: reconnecting to </source>
        <translation>Connection lost: reconnecting to </translation>
    </message>
    <message>
        <source>Connection back on </source>
        <translation>Connection back on </translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>Save as text...</source>
        <translation>Save as text...</translation>
    </message>
    <message>
        <source>Reset counters</source>
        <translation>Reset counters</translation>
    </message>
    <message>
        <source>Dir</source>
        <translation>Dir</translation>
    </message>
    <message>
        <source>Resume</source>
        <translation>Resume</translation>
    </message>
    <message>
        <source>Text files (*.txt);;All files (*)</source>
        <translation>Text files (*.txt);;All files (*)</translation>
    </message>
    <message>
        <source>Can't save the traffic to </source>
        <translation>Can't save the traffic to </translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>Save traffic as text</source>
        <translation>Save traffic as text</translation>
    </message>
</context>
<context>
    <name>CTrafficModel</name>
    <message>
        <source>Time</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>Dir</source>
        <translation>Dir</translation>
    </message>
    <message>
        <source>Bytes</source>
        <translation>Bytes</translation>
    </message>
    <message>
        <source>Summary</source>
        <translation>Summary</translation>
    </message>
</context>
<context>
    <name>CTrendDock</name>
    <message>
        <source>Open Real-time measuring to update</source>
        <translation>Open Real-time measuring to update</translation>
    </message>
    <message>
        <source>Trend</source>
        <translation>Trend</translation>
    </message>
    <message>
        <source>Window:</source>
        <translation>Window:</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>Export CSV...</source>
        <translation>Export CSV...</translation>
    </message>
    <message>
        <source>Resume</source>
        <translation>Resume</translation>
    </message>
    <message>
        <source>  no reading</source>
        <translation>  no reading</translation>
    </message>
    <message>
        <source>Export trend as CSV</source>
        <translation>Export trend as CSV</translation>
    </message>
    <message>
        <source>CSV files (*.csv)</source>
        <translation>CSV files (*.csv)</translation>
    </message>
</context>
<context>
    <name>CommFailure</name>
    <message>
        <source>无法读取仪表数据!</source>
        <translation>Can't read the meter's data!</translation>
    </message>
    <message>
        <source>警告</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>Communication failed!</source>
        <translation>Communication failed!</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>Not connected: press Connect first</source>
        <translation>Not connected: press Connect first</translation>
    </message>
</context>
<context>
    <name>Core</name>
    <message>
        <source>Voltage Upper limit</source>
        <translation>Voltage Upper limit</translation>
    </message>
    <message>
        <source>Voltage Lower limit</source>
        <translation>Voltage Lower limit</translation>
    </message>
    <message>
        <source>Current Upper limit</source>
        <translation>Current Upper limit</translation>
    </message>
    <message>
        <source>Current Lower limit</source>
        <translation>Current Lower limit</translation>
    </message>
    <message>
        <source>Frequency Upper limit</source>
        <translation>Frequency Upper limit</translation>
    </message>
    <message>
        <source>Frequency Lower limit</source>
        <translation>Frequency Lower limit</translation>
    </message>
    <message>
        <source>Power Upper limit</source>
        <translation>Power Upper limit</translation>
    </message>
    <message>
        <source>Voltage Phase lose</source>
        <translation>Voltage Phase lose</translation>
    </message>
    <message>
        <source>DI1 OFF</source>
        <translation>DI1 OFF</translation>
    </message>
    <message>
        <source>Alarm Type</source>
        <translation>Alarm Type</translation>
    </message>
    <message>
        <source>This type alarm  occur with  red background</source>
        <translation>This type alarm  occur with  red background</translation>
    </message>
    <message>
        <source>Real-time demand</source>
        <translation>Real-time demand</translation>
    </message>
    <message>
        <source>Max. demand</source>
        <translation>Max. demand</translation>
    </message>
    <message>
        <source>Current</source>
        <translation>Current</translation>
    </message>
    <message>
        <source>Power</source>
        <translation>Power</translation>
    </message>
    <message>
        <source>Voltage</source>
        <translation>Voltage</translation>
    </message>
    <message>
        <source>Phase A</source>
        <translation>Phase A</translation>
    </message>
    <message>
        <source>Phase B</source>
        <translation>Phase B</translation>
    </message>
    <message>
        <source>Phase C</source>
        <translation>Phase C</translation>
    </message>
    <message>
        <source>Harmonic for Va(%)</source>
        <translation>Harmonic for Va(%)</translation>
    </message>
    <message>
        <source>Harmonic for Vb(%)</source>
        <translation>Harmonic for Vb(%)</translation>
    </message>
    <message>
        <source>Harmonic for Vc(%)</source>
        <translation>Harmonic for Vc(%)</translation>
    </message>
    <message>
        <source>Harmonic for Ia(%)</source>
        <translation>Harmonic for Ia(%)</translation>
    </message>
    <message>
        <source>Harmonic for Ib(%)</source>
        <translation>Harmonic for Ib(%)</translation>
    </message>
    <message>
        <source>Harmonic for Ic(%)</source>
        <translation>Harmonic for Ic(%)</translation>
    </message>
    <message>
        <source>Harmonic ratio for I (HRi)</source>
        <translation>Harmonic ratio for I (HRi)</translation>
    </message>
    <message>
        <source>Harmonic ratio for V (HRu)</source>
        <translation>Harmonic ratio for V (HRu)</translation>
    </message>
    <message>
        <source>Digital input</source>
        <translation>Digital input</translation>
    </message>
    <message>
        <source>Relay output</source>
        <translation>Relay output</translation>
    </message>
    <message>
        <source>Remark</source>
        <translation>Remark</translation>
    </message>
    <message>
        <source>Testing</source>
        <translation>Testing</translation>
    </message>
    <message>
        <source>Clear the energy counters of the meter? This cannot be undone.</source>
        <translation>Clear the energy counters of the meter? This cannot be undone.</translation>
    </message>
    <message>
        <source>Clear the demand records of the meter? This cannot be undone.</source>
        <translation>Clear the demand records of the meter? This cannot be undone.</translation>
    </message>
    <message>
        <source>Active power</source>
        <translation>Active power</translation>
    </message>
    <message>
        <source>Apparent power</source>
        <translation>Apparent power</translation>
    </message>
    <message>
        <source>Frequency</source>
        <translation>Frequency</translation>
    </message>
    <message>
        <source>Power factor</source>
        <translation>Power factor</translation>
    </message>
    <message>
        <source>Reactive power</source>
        <translation>Reactive power</translation>
    </message>
    <message>
        <source>Vph-N</source>
        <translation>Vph-N</translation>
    </message>
    <message>
        <source>Vph-ph</source>
        <translation>Vph-ph</translation>
    </message>
    <message>
        <source>Currents</source>
        <translation>Currents</translation>
    </message>
    <message>
        <source>Power factors</source>
        <translation>Power factors</translation>
    </message>
    <message>
        <source>Powers</source>
        <translation>Powers</translation>
    </message>
    <message>
        <source>Voltages</source>
        <translation>Voltages</translation>
    </message>
    <message>
        <source>3P3W line voltages as the meter measures them</source>
        <translation>3P3W line voltages as the meter measures them</translation>
    </message>
    <message>
        <source>Delay time</source>
        <translation>Delay time</translation>
    </message>
    <message>
        <source>Initial value</source>
        <translation>Initial value</translation>
    </message>
    <message>
        <source>Item</source>
        <translation>Item</translation>
    </message>
    <message>
        <source>Setting value</source>
        <translation>Setting value</translation>
    </message>
    <message>
        <source>Value</source>
        <translation>Value</translation>
    </message>
    <message>
        <source>Delay time of Current Lower limit setting range 0s ~ 120s!</source>
        <translation>Delay time of Current Lower limit setting range 0s ~ 120s!</translation>
    </message>
    <message>
        <source>Delay time of Current Upper limit setting range 0s ~ 120s!</source>
        <translation>Delay time of Current Upper limit setting range 0s ~ 120s!</translation>
    </message>
    <message>
        <source>Delay time of Frequency Lower limit setting range 0s ~ 120s!</source>
        <translation>Delay time of Frequency Lower limit setting range 0s ~ 120s!</translation>
    </message>
    <message>
        <source>Delay time of Frequency Upper limit setting range 0s ~ 120s!</source>
        <translation>Delay time of Frequency Upper limit setting range 0s ~ 120s!</translation>
    </message>
    <message>
        <source>Delay time of Power Upper limit setting range 0s ~ 120s!</source>
        <translation>Delay time of Power Upper limit setting range 0s ~ 120s!</translation>
    </message>
    <message>
        <source>Delay time of Voltage Lower limit setting range 0s ~ 120s!</source>
        <translation>Delay time of Voltage Lower limit setting range 0s ~ 120s!</translation>
    </message>
    <message>
        <source>Delay time of Voltage Upper limit setting range 0s ~ 120s!</source>
        <translation>Delay time of Voltage Upper limit setting range 0s ~ 120s!</translation>
    </message>
    <message>
        <source>Value of Current Lower limit setting range 1.0A ~ 60000.0A!</source>
        <translation>Value of Current Lower limit setting range 1.0A ~ 60000.0A!</translation>
    </message>
    <message>
        <source>Value of Current Upper limit setting range 1.0A ~ 60000.0A!</source>
        <translation>Value of Current Upper limit setting range 1.0A ~ 60000.0A!</translation>
    </message>
    <message>
        <source>Value of Current Upper limit should &gt; Value of Current Lower limit!</source>
        <translation>Value of Current Upper limit should &gt; Value of Current Lower limit!</translation>
    </message>
    <message>
        <source>Value of Frequency Lower limit setting range 45.00Hz ~ 65.00Hz!</source>
        <translation>Value of Frequency Lower limit setting range 45.00Hz ~ 65.00Hz!</translation>
    </message>
    <message>
        <source>Value of Frequency Upper limit setting range 45.00Hz ~ 65.00Hz!</source>
        <translation>Value of Frequency Upper limit setting range 45.00Hz ~ 65.00Hz!</translation>
    </message>
    <message>
        <source>Value of Frequency Upper limit should &gt; Value of Frequency Lower limit!</source>
        <translation>Value of Frequency Upper limit should &gt; Value of Frequency Lower limit!</translation>
    </message>
    <message>
        <source>Value of Power Upper limit setting range 0.1Kw ~ 40000.0Kw!</source>
        <translation>Value of Power Upper limit setting range 0.1Kw ~ 40000.0Kw!</translation>
    </message>
    <message>
        <source>Value of Voltage Lower limit setting range 110.00V ~ 400.00V!</source>
        <translation>Value of Voltage Lower limit setting range 110.00V ~ 400.00V!</translation>
    </message>
    <message>
        <source>Value of Voltage Upper limit setting range 110.00V ~ 400.00V!</source>
        <translation>Value of Voltage Upper limit setting range 110.00V ~ 400.00V!</translation>
    </message>
    <message>
        <source>Value of Voltage Upper limit should &gt; Value of Voltage Lower limit!</source>
        <translation>Value of Voltage Upper limit should &gt; Value of Voltage Lower limit!</translation>
    </message>
    <message>
        <source>1st Voltage</source>
        <translation>1st Voltage</translation>
    </message>
    <message>
        <source>1st forward current</source>
        <translation>1st forward current</translation>
    </message>
    <message>
        <source>1st reverse current</source>
        <translation>1st reverse current</translation>
    </message>
    <message>
        <source>2ed Voltage</source>
        <translation>2ed Voltage</translation>
    </message>
    <message>
        <source>2ed forward current</source>
        <translation>2ed forward current</translation>
    </message>
    <message>
        <source>2ed reverse current</source>
        <translation>2ed reverse current</translation>
    </message>
    <message>
        <source>3rd Voltage</source>
        <translation>3rd Voltage</translation>
    </message>
    <message>
        <source>3rd forward current</source>
        <translation>3rd forward current</translation>
    </message>
    <message>
        <source>3rd reverse current</source>
        <translation>3rd reverse current</translation>
    </message>
    <message>
        <source>Phase Adjust</source>
        <translation>Phase Adjust</translation>
    </message>
    <message>
        <source>Should not Set Two way Current for one way Voltage!</source>
        <translation>Should not Set Two way Current for one way Voltage!</translation>
    </message>
    <message>
        <source>Alarm</source>
        <translation>Alarm</translation>
    </message>
    <message>
        <source>Mode Relay-1</source>
        <translation>Mode Relay-1</translation>
    </message>
    <message>
        <source>Mode Relay-2</source>
        <translation>Mode Relay-2</translation>
    </message>
    <message>
        <source>Relay</source>
        <translation>Relay</translation>
    </message>
    <message>
        <source>Release time of Relay setting range 0~120S!</source>
        <translation>Release time of Relay setting range 0~120S!</translation>
    </message>
    <message>
        <source>Release time of Relay setting range 0~120s!</source>
        <translation>Release time of Relay setting range 0~120s!</translation>
    </message>
    <message>
        <source>Remote</source>
        <translation>Remote</translation>
    </message>
    <message>
        <source>Return time Relay-1 </source>
        <translation>Return time Relay-1 </translation>
    </message>
    <message>
        <source>Return time Relay-2</source>
        <translation>Return time Relay-2</translation>
    </message>
    <message>
        <source>Communication failed!</source>
        <translation>Communication failed!</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>Read</source>
        <translation>Read</translation>
    </message>
    <message>
        <source>Set</source>
        <translation>Set</translation>
    </message>
    <message>
        <source>Please read the parameters from the meter first!</source>
        <translation>Please read the parameters from the meter first!</translation>
    </message>
    <message>
        <source>Baudrate</source>
        <translation>Baudrate</translation>
    </message>
    <message>
        <source>CT setting range 1 ~ 10000!</source>
        <translation>CT setting range 1 ~ 10000!</translation>
    </message>
    <message>
        <source>Device address</source>
        <translation>Device address</translation>
    </message>
    <message>
        <source>System info</source>
        <translation>System info</translation>
    </message>
    <message>
        <source>Wiring mode</source>
        <translation>Wiring mode</translation>
    </message>
    <message>
        <source>Please enter a number!</source>
        <translation>Please enter a number!</translation>
    </message>
    <message>
        <source>Device address setting range: 1~247!</source>
        <translation>Device address setting range: 1~247!</translation>
    </message>
    <message>
        <source>Enter the host name or IP address of the gateway!</source>
        <translation>Enter the host name or IP address of the gateway!</translation>
    </message>
    <message>
        <source>Permission denied. Add your user to the dialout group (sudo usermod -aG dialout $USER) and log in again.</source>
        <translation>Permission denied. Add your user to the dialout group (sudo usermod -aG dialout $USER) and log in again.</translation>
    </message>
    <message>
        <source>TCP port setting range: 1~65535!</source>
        <translation>TCP port setting range: 1~65535!</translation>
    </message>
    <message>
        <source>The port does not exist. Check that the adapter is plugged in.</source>
        <translation>The port does not exist. Check that the adapter is plugged in.</translation>
    </message>
    <message>
        <source>The port is in use by another program.</source>
        <translation>The port is in use by another program.</translation>
    </message>
    <message>
        <source>	No Connection</source>
        <translation>	No Connection</translation>
    </message>
    <message>
        <source>Serial port</source>
        <translation>Serial port</translation>
    </message>
    <message>
        <source>no host given</source>
        <translation>no host given</translation>
    </message>
    <message>
        <source>TCP port must be 1-65535</source>
        <translation>TCP port must be 1-65535</translation>
    </message>
    <message>
        <source>the gateway closed the connection</source>
        <translation>the gateway closed the connection</translation>
    </message>
    <message>
        <source>功率因数不为0.5L！</source>
        <translation>Power factor is not 0.5L!</translation>
    </message>
    <message>
        <source>功率因数不为1.0！</source>
        <translation>Power factor is not 1.0!</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>警告</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>无法读取仪表数据!</source>
        <translation>Can't read the meter's data!</translation>
    </message>
    <message>
        <source>无法读取仪表数据！</source>
        <translation>Can't read the meter's data!</translation>
    </message>
    <message>
        <source>未加载信号！</source>
        <translation>No signal applied!</translation>
    </message>
    <message>
        <source>校准偏差过大，请检查标准源与接线!</source>
        <translation>Calibration deviation too large: check the reference source and the wiring!</translation>
    </message>
    <message>
        <source>校准完成!</source>
        <translation>Calibration complete!</translation>
    </message>
    <message>
        <source>校准数据无效!</source>
        <translation>Calibration data invalid!</translation>
    </message>
    <message>
        <source>清除成功！</source>
        <translation>Cleared!</translation>
    </message>
    <message>
        <source>AB线电压</source>
        <translation>Line voltage AB</translation>
    </message>
    <message>
        <source>A相功率因数</source>
        <translation>Power factor A</translation>
    </message>
    <message>
        <source>A相无功功率</source>
        <translation>Reactive power A</translation>
    </message>
    <message>
        <source>A相有功功率</source>
        <translation>Active power A</translation>
    </message>
    <message>
        <source>A相电压</source>
        <translation>Voltage A</translation>
    </message>
    <message>
        <source>A相电流</source>
        <translation>Current A</translation>
    </message>
    <message>
        <source>BC线电压</source>
        <translation>Line voltage BC</translation>
    </message>
    <message>
        <source>B相功率因数</source>
        <translation>Power factor B</translation>
    </message>
    <message>
        <source>B相无功功率</source>
        <translation>Reactive power B</translation>
    </message>
    <message>
        <source>B相有功功率</source>
        <translation>Active power B</translation>
    </message>
    <message>
        <source>B相电压</source>
        <translation>Voltage B</translation>
    </message>
    <message>
        <source>B相电流</source>
        <translation>Current B</translation>
    </message>
    <message>
        <source>CA线电压</source>
        <translation>Line voltage CA</translation>
    </message>
    <message>
        <source>C相功率因数</source>
        <translation>Power factor C</translation>
    </message>
    <message>
        <source>C相无功功率</source>
        <translation>Reactive power C</translation>
    </message>
    <message>
        <source>C相有功功率</source>
        <translation>Active power C</translation>
    </message>
    <message>
        <source>C相电压</source>
        <translation>Voltage C</translation>
    </message>
    <message>
        <source>C相电流</source>
        <translation>Current C</translation>
    </message>
    <message>
        <source>频率</source>
        <translation>Frequency</translation>
    </message>
    <message>
        <source>仪表校准</source>
        <translation>Gain calibration</translation>
    </message>
    <message>
        <source>仪表测试</source>
        <translation>Meter test</translation>
    </message>
    <message>
        <source>使用说明</source>
        <translation>Instructions</translation>
    </message>
    <message>
        <source>停止</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>恢复用户系数</source>
        <translation>Reset user settings</translation>
    </message>
    <message>
        <source>恢复默认系数</source>
        <translation>Factory reset</translation>
    </message>
    <message>
        <source>标准源设置</source>
        <translation>Reference source</translation>
    </message>
    <message>
        <source>死区设置</source>
        <translation>Dead zones</translation>
    </message>
    <message>
        <source>测试报告</source>
        <translation>Test report</translation>
    </message>
    <message>
        <source>电度与需量清除</source>
        <translation>Clear energy/demand</translation>
    </message>
    <message>
        <source>系数恢复</source>
        <translation>Restore gains</translation>
    </message>
    <message>
        <source>角度恢复</source>
        <translation>Restore phase</translation>
    </message>
    <message>
        <source>角度校准</source>
        <translation>Phase calibration</translation>
    </message>
    <message>
        <source>仪表</source>
        <translation>Meter</translation>
    </message>
    <message>
        <source>允许误差(%)</source>
        <translation>Allowed error(%)</translation>
    </message>
    <message>
        <source>功率因数调节</source>
        <translation>Power factor</translation>
    </message>
    <message>
        <source>单位</source>
        <translation>Unit</translation>
    </message>
    <message>
        <source>引用误差(%)</source>
        <translation>Fiducial error(%)</translation>
    </message>
    <message>
        <source>标准源</source>
        <translation>Ref. source</translation>
    </message>
    <message>
        <source>校表说明</source>
        <translation>Calibration instructions</translation>
    </message>
    <message>
        <source>电压调节</source>
        <translation>Voltage step</translation>
    </message>
    <message>
        <source>电流调节</source>
        <translation>Current step</translation>
    </message>
    <message>
        <source>相对误差(%)</source>
        <translation>Relative error(%)</translation>
    </message>
    <message>
        <source>结果</source>
        <translation>Result</translation>
    </message>
    <message>
        <source>编号</source>
        <translation>No.</translation>
    </message>
    <message>
        <source>A相电压(0.01V)</source>
        <translation>Voltage A (0.01V)</translation>
    </message>
    <message>
        <source>A相电流(mA)</source>
        <translation>Current A (mA)</translation>
    </message>
    <message>
        <source>A相电流电能死区(mA)</source>
        <translation>Energy dead zone A (mA)</translation>
    </message>
    <message>
        <source>B相电压(0.01V)</source>
        <translation>Voltage B (0.01V)</translation>
    </message>
    <message>
        <source>B相电流(mA)</source>
        <translation>Current B (mA)</translation>
    </message>
    <message>
        <source>B相电流电能死区(mA)</source>
        <translation>Energy dead zone B (mA)</translation>
    </message>
    <message>
        <source>C相电压(0.01V)</source>
        <translation>Voltage C (0.01V)</translation>
    </message>
    <message>
        <source>C相电流(mA)</source>
        <translation>Current C (mA)</translation>
    </message>
    <message>
        <source>C相电流电能死区(mA)</source>
        <translation>Energy dead zone C (mA)</translation>
    </message>
    <message>
        <source>当前值</source>
        <translation>Current value</translation>
    </message>
    <message>
        <source>死区值必须在0~65535之间!</source>
        <translation>Dead zone must be within 0~65535!</translation>
    </message>
    <message>
        <source>设定值</source>
        <translation>Setting</translation>
    </message>
    <message>
        <source>零序电流(mA)</source>
        <translation>Neutral current (mA)</translation>
    </message>
    <message>
        <source>项目</source>
        <translation>Item</translation>
    </message>
    <message>
        <source>写入失败!</source>
        <translation>Write failed!</translation>
    </message>
    <message>
        <source>写电度</source>
        <translation>Preset energy</translation>
    </message>
    <message>
        <source>输入无功电度(kVarh)</source>
        <translation>EQimp (kVarh)</translation>
    </message>
    <message>
        <source>输入无功电度必须小于9999999.9</source>
        <translation>EQimp must be below 9999999.9</translation>
    </message>
    <message>
        <source>输入有功电度(kWh)</source>
        <translation>EPimp (kWh)</translation>
    </message>
    <message>
        <source>输入有功电度必须小于9999999.9</source>
        <translation>EPimp must be below 9999999.9</translation>
    </message>
    <message>
        <source>输出无功电度(kVarh)</source>
        <translation>EQexp (kVarh)</translation>
    </message>
    <message>
        <source>输出无功电度必须小于9999999.9</source>
        <translation>EQexp must be below 9999999.9</translation>
    </message>
    <message>
        <source>输出有功电度(kWh)</source>
        <translation>EPexp (kWh)</translation>
    </message>
    <message>
        <source>输出有功电度必须小于9999999.9</source>
        <translation>EPexp must be below 9999999.9</translation>
    </message>
    <message>
        <source>仪表信息</source>
        <translation>Meter information</translation>
    </message>
    <message>
        <source>序列号SN</source>
        <translation>Serial no. SN</translation>
    </message>
    <message>
        <source>序列号必须在0~4294967295之间!</source>
        <translation>Serial number must be within 0~4294967295!</translation>
    </message>
    <message>
        <source>序列号必须在0~2147483647之间!</source>
        <translation>Serial number must be within 0~2147483647!</translation>
    </message>
    <message>
        <source>硬件版本</source>
        <translation>HW version</translation>
    </message>
    <message>
        <source>软件版本</source>
        <translation>SW version</translation>
    </message>
    <message>
        <source>数据有误</source>
        <translation>Invalid data</translation>
    </message>
    <message>
        <source>请选择电流等级!</source>
        <translation>Please choose the current class!</translation>
    </message>
    <message>
        <source>请输入数值!</source>
        <translation>Please enter a number!</translation>
    </message>
    <message>
        <source>
                                使用说明

    请一次性阅读以下各项：
    1. 对此仪表的校准需仪表校准和角度校准两个步骤；
    2. 确保通讯正常；
    3. 确定所校准仪表的额定电流：若为5A，则需要先把仪表配置成220V/5A；若为1A，则需要先把仪表配置成220V/1A；
    4  点击“系数恢复”按钮恢复默认比差和角差，点击“角度恢复”按钮恢复默认角差；
    5. 电压的校准点为220V；
    6. 无论5A或者1A的仪表，电流的校准点都为1A
    7. 点击“标准源设置”按钮设置电压校准点、电流校准点，并单击“确定”；
    8. 选择“电压调节”和“电流调节”，如选择“电压调节”为50%，则标准源电压实际值为“第2步中设置的电压值*50%”；
    9. 确认标准源输出功率因数为1.0，确认“功率因数调节”选项选择为“1.0”，点击“仪表校准”开始校准仪表比差；
    10. 比差校准完成后，确认标准源输出功率因数为0.5L，确认“功率因数调节”选项选择为“0.5L”，点击“角度校准”开始校准仪表角差；
    11. 如果在校准时出现问题，需重复第4~10步操作；
    12. 单击“仪表测试”按钮可以查看仪表数据和标准源数据（只查看，不进行校表），并提示误差是否符合要求；
    13. 单击“死区设置”按钮设置仪表死区值（电压扩大100倍，电流扩大1000倍）；
    14. 单击“仪表报告”弹出仪表报告对话框，填写相关设置项，选择是否生成英文报告，单击“OK”按钮，输入文件名并选择保存路径，单击“打开”保存仪表测试报告。
    15. 完成校准后，根据仪表实际额定参数设定仪表额定参数配置。

                                相关按钮功能说明

    “电度与需量清除”，对电度与需量进行清除。
    “恢复用户系数”  ，将用户设置参数恢复为默认系数，如CT 通讯地址，波特率等。
    “恢复默认系数”  ，对电度与需量进行清除，将用户系数（CT，通讯地址，波特率），系统参数（校表参数，型号配置）恢复为默认系数。


</source>
        <translation>
                                Instructions

    Please read all of the following once:
    1. Calibrating this meter takes two steps: gain (ratio error) calibration and phase calibration;
    2. Make sure communication works;
    3. Check the rated current of the meter: for 5A, first configure the meter as 220V/5A; for 1A, configure it as 220V/1A;
    4  Click "Restore gains" to restore the default ratio and phase errors, click "Restore phase" to restore the default phase error;
    5. The voltage calibration point is 220V;
    6. For 5A and 1A meters alike, the current calibration point is 1A
    7. Click "Reference source" to set the voltage and current calibration points, then click "OK";
    8. Choose "Voltage step" and "Current step": with "Voltage step" at 50%, the source's actual voltage is "the voltage set in step 2 * 50%";
    9. Make sure the reference source outputs power factor 1.0 and "Power factor" is set to "1.0", then click "Gain calibration" to calibrate the meter's gain (ratio error);
    10. After the gain calibration, make sure the reference source outputs power factor 0.5L and "Power factor" is set to "0.5L", then click "Phase calibration" to calibrate the meter's phase error;
    11. If a problem occurs during calibration, repeat steps 4~10;
    12. Click "Meter test" to view the meter's and the reference source's data (view only, no calibration) and whether the errors are within the requirements;
    13. Click "Dead zones" to set the meter's dead zones (voltage times 100, current times 1000);
    14. Click "Test report" to open the test report dialog, fill in the settings, choose whether to produce an English report, click "OK", enter a file name, choose where to save it and click "Open" to save the meter's test report.
    15. After calibration, set the meter's rated parameters to those of the actual meter.

                                Buttons

    "Clear energy/demand" clears the energy and demand.
    "Reset user settings" restores the user settings to their defaults, such as CT, communication address, baud rate.
    "Factory reset" clears the energy and demand and restores the user coefficients (CT, communication address, baud rate) and the system parameters (calibration parameters, model configuration) to their defaults.


</translation>
    </message>
    <message>
        <source>"%1" is not a whole number!</source>
        <translation>"%1" is not a whole number!</translation>
    </message>
    <message>
        <source>"%1" is not a number!</source>
        <translation>"%1" is not a number!</translation>
    </message>
    <message>
        <source>“%1”不是整数!</source>
        <translation>"%1" is not a whole number!</translation>
    </message>
    <message>
        <source>“%1”不是数字!</source>
        <translation>"%1" is not a number!</translation>
    </message>
    <message>
        <source>Can't open%1!</source>
        <translation>Can't open%1!</translation>
    </message>
    <message>
        <source>Can't connect to %1!</source>
        <translation>Can't connect to %1!</translation>
    </message>
    <message>
        <source>"%1" is not a host name or IP address!</source>
        <translation>"%1" is not a host name or IP address!</translation>
    </message>
    <message>
        <source>	[ Device ID : %1 ] %2</source>
        <translation>	[ Device ID : %1 ] %2</translation>
    </message>
    <message>
        <source>	Connection lost: reconnecting to %1</source>
        <translation>	Connection lost: reconnecting to %1</translation>
    </message>
    <message>
        <source>The meter now answers at device address %1.
Connect again with device address %1 to go on working with it.</source>
        <translation>The meter now answers at device address %1.
Connect again with device address %1 to go on working with it.</translation>
    </message>
    <message>
        <source>Communication failed!
If the meter took the new settings, it now answers at device address %1, %2 baud: connect again with them and press Read to check.</source>
        <translation>Communication failed!
If the meter took the new settings, it now answers at device address %1, %2 baud: connect again with them and press Read to check.</translation>
    </message>
    <message>
        <source>Please choose %1 from the list!</source>
        <translation>Please choose %1 from the list!</translation>
    </message>
    <message>
        <source>Phase %1: current but no voltage</source>
        <translation>Phase %1: current but no voltage</translation>
    </message>
    <message>
        <source>Phase %1: no voltage</source>
        <translation>Phase %1: no voltage</translation>
    </message>
    <message>
        <source>Phase %1: voltage reversed? (%2° from the others, expected 120°)</source>
        <translation>Phase %1: voltage reversed? (%2° from the others, expected 120°)</translation>
    </message>
    <message>
        <source>Phases %1 and %2: currents swapped?</source>
        <translation>Phases %1 and %2: currents swapped?</translation>
    </message>
    <message>
        <source>Phase %1: current reversed?</source>
        <translation>Phase %1: current reversed?</translation>
    </message>
    <message>
        <source>Phase %1: power factor %2, the others above 0.9</source>
        <translation>Phase %1: power factor %2, the others above 0.9</translation>
    </message>
    <message>
        <source>%1 and %2 %3° apart (expected 120°)</source>
        <translation>%1 and %2 %3° apart (expected 120°)</translation>
    </message>
    <message>
        <source>%1: no voltage</source>
        <translation>%1: no voltage</translation>
    </message>
    <message>
        <source>Requests %1   Good %2   No reply %3   Damaged %4   Exceptions %5   Foreign %6</source>
        <translation>Requests %1   Good %2   No reply %3   Damaged %4   Exceptions %5   Foreign %6</translation>
    </message>
    <message>
        <source>Clear Succeed!</source>
        <translation>Clear Succeed!</translation>
    </message>
    <message>
        <source>NO.%1
Value:%2

</source>
        <translation>NO.%1
Value:%2

</translation>
    </message>
    <message>
        <source>测试点已改变，校准已停止!</source>
        <translation>Test point changed: calibration stopped!</translation>
    </message>
    <message>
        <source>请先点击“角度恢复”恢复默认角差!</source>
        <translation>Click "Restore phase" first to restore the default phase error!</translation>
    </message>
    <message>
        <source>恢复默认系数将清除电度与需量，并把用户参数和校表系数恢复为出厂值。继续吗？</source>
        <translation>A factory reset clears energy and demand and returns the user parameters and calibration coefficients to their factory values. Continue?</translation>
    </message>
    <message>
        <source>将用户参数（CT、通讯地址、波特率等）恢复为默认值。继续吗？</source>
        <translation>Return the user parameters (CT, address, baud rate and so on) to their defaults. Continue?</translation>
    </message>
    <message>
        <source>清除仪表的电度与需量？此操作不能撤销。</source>
        <translation>Clear the meter's energy and demand? This cannot be undone.</translation>
    </message>
    <message>
        <source>No wiring fault seen.</source>
        <translation>No wiring fault seen.</translation>
    </message>
    <message>
        <source>All three currents reversed? (or power flows back to the supply)</source>
        <translation>All three currents reversed? (or power flows back to the supply)</translation>
    </message>
    <message>
        <source>Currents rotated: Ia, Ib, Ic carry phases B, C, A?</source>
        <translation>Currents rotated: Ia, Ib, Ic carry phases B, C, A?</translation>
    </message>
    <message>
        <source>Currents rotated: Ia, Ib, Ic carry phases C, A, B?</source>
        <translation>Currents rotated: Ia, Ib, Ic carry phases C, A, B?</translation>
    </message>
    <message>
        <source>Phase %1: no current (CT open?)</source>
        <translation>Phase %1: no current (CT open?)</translation>
    </message>
    <message>
        <source>Phases %1 and %2: currents reversed?</source>
        <translation>Phases %1 and %2: currents reversed?</translation>
    </message>
    <message>
        <source>Voltage sequence A-C-B: voltage leads of %1 and %2 exchanged?</source>
        <translation>Voltage sequence A-C-B: voltage leads of %1 and %2 exchanged?</translation>
    </message>
</context>
<context>
    <name>RunTestReport</name>
    <message>
        <source>文本文件(*.txt)</source>
        <translation>Text files (*.txt)</translation>
    </message>
    <message>
        <source>保存失败!</source>
        <translation>Save failed!</translation>
    </message>
    <message>
        <source>警告</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>The system has no GBK text converter.</source>
        <translation>The system has no GBK text converter.</translation>
    </message>
    <message>
        <source>保存成功!</source>
        <translation>Saved!</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Information</translation>
    </message>
</context>
<context>
    <name>ViewExport</name>
    <message>
        <source>Warning</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>Can't write </source>
        <translation>Can't write </translation>
    </message>
    <message>
        <source>This view has no table to export.</source>
        <translation>This view has no table to export.</translation>
    </message>
    <message>
        <source>Export view as CSV</source>
        <translation>Export view as CSV</translation>
    </message>
    <message>
        <source>CSV files (*.csv)</source>
        <translation>CSV files (*.csv)</translation>
    </message>
</context>
</TS>
