<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN" sourcelanguage="en">
<context>
    <name>CAboutDlg</name>
    <message>
        <source>About KRV68</source>
        <translation>关于 KRV68</translation>
    </message>
    <message>
        <source>KRV68 Version 1.0</source>
        <translation>KRV68 版本 1.0</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
</context>
<context>
    <name>CCalibHelpDlg</name>
    <message>
        <source>关闭</source>
        <translation>关闭</translation>
    </message>
</context>
<context>
    <name>CCommSetDlg</name>
    <message>
        <source>Communication Setting</source>
        <translation>通讯设置</translation>
    </message>
    <message>
        <source>Connection</source>
        <translation>连接方式</translation>
    </message>
    <message>
        <source>Device address</source>
        <translation>设备地址</translation>
    </message>
    <message>
        <source>Serial port</source>
        <translation>串口</translation>
    </message>
    <message>
        <source>Baudrate</source>
        <translation>波特率</translation>
    </message>
    <message>
        <source>Databits</source>
        <translation>数据位</translation>
    </message>
    <message>
        <source>Parity</source>
        <translation>校验位</translation>
    </message>
    <message>
        <source>Stopbits</source>
        <translation>停止位</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>连接</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Host</source>
        <translation>主机</translation>
    </message>
    <message>
        <source>TCP port</source>
        <translation>TCP 端口</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>Communication failed!</source>
        <translation>通讯失败!</translation>
    </message>
    <message>
        <source>simulated meter</source>
        <translation>模拟仪表</translation>
    </message>
</context>
<context>
    <name>CDMDForm</name>
    <message>
        <source>Clear</source>
        <translation>清除</translation>
    </message>
</context>
<context>
    <name>CDeadZoneDlg</name>
    <message>
        <source>死区设置</source>
        <translation>死区设置</translation>
    </message>
    <message>
        <source>上传</source>
        <translation>上传</translation>
    </message>
    <message>
        <source>下设</source>
        <translation>下设</translation>
    </message>
    <message>
        <source>退出</source>
        <translation>退出</translation>
    </message>
</context>
<context>
    <name>CHarmonicChartPage</name>
    <message>
        <source>不能创建图表控件!</source>
        <translation>不能创建图表控件!</translation>
    </message>
</context>
<context>
    <name>CMainFrame</name>
    <message>
        <source>Connect(&amp;C)</source>
        <translation>连接(&amp;C)</translation>
    </message>
    <message>
        <source>Connect to device</source>
        <translation>连接到仪表</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>连接</translation>
    </message>
    <message>
        <source>Stop communication</source>
        <translation>停止通讯</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>Item window(&amp;I)</source>
        <translation>项目窗口(&amp;I)</translation>
    </message>
    <message>
        <source>显示或隐藏项目窗口</source>
        <translation>显示或隐藏项目窗口</translation>
    </message>
    <message>
        <source>显隐项目窗口</source>
        <translation>显隐项目窗口</translation>
    </message>
    <message>
        <source>About(&amp;A)...</source>
        <translation>关于(&amp;A)...</translation>
    </message>
    <message>
        <source>About</source>
        <translation>关于</translation>
    </message>
    <message>
        <source>New</source>
        <translation>新建</translation>
    </message>
    <message>
        <source>View(&amp;V)</source>
        <translation>视图(&amp;V)</translation>
    </message>
    <message>
        <source>Tool(&amp;T)</source>
        <translation>工具栏(&amp;T)</translation>
    </message>
    <message>
        <source>Show or hide the toolbar</source>
        <translation>显示或隐藏工具栏</translation>
    </message>
    <message>
        <source>Status bar(&amp;S)</source>
        <translation>状态栏(&amp;S)</translation>
    </message>
    <message>
        <source>Show or hide the status bar</source>
        <translation>显示或隐藏状态栏</translation>
    </message>
    <message>
        <source>Language(&amp;L)</source>
        <translation>语言(&amp;L)</translation>
    </message>
    <message>
        <source>Help(&amp;H)</source>
        <translation>帮助(&amp;H)</translation>
    </message>
    <message>
        <source>Toolbar</source>
        <translation>工具栏</translation>
    </message>
    <message>
        <source>Ready</source>
        <translation>就绪</translation>
    </message>
    <message>
        <source> Items </source>
        <translation> 项目 </translation>
    </message>
    <message>
        <source>Traffic(&amp;R)</source>
        <translation>通讯监视(&amp;R)</translation>
    </message>
    <message>
        <source>Show or hide the traffic monitor</source>
        <translation>显示或隐藏通讯监视窗口</translation>
    </message>
    <message>
        <source>Export view as CSV...</source>
        <translation>导出视图为 CSV...</translation>
    </message>
    <message>
        <source>Save what the current view's table shows</source>
        <translation>保存当前视图表格中显示的数据</translation>
    </message>
    <message>
        <source>Stop(&amp;S)</source>
        <translation>停止(&amp;S)</translation>
    </message>
    <message>
        <source>Display program information, version number and copyright</source>
        <translation>显示程序信息、版本号和版权</translation>
    </message>
    <message>
        <source>Phasors</source>
        <translation>相量图</translation>
    </message>
    <message>
        <source>Trend</source>
        <translation>趋势</translation>
    </message>
    <message>
        <source>Go to(&amp;G)</source>
        <translation>转到(&amp;G)</translation>
    </message>
    <message>
        <source>Open </source>
        <translation>打开 </translation>
    </message>
    <message>
        <source>Export view as shown...</source>
        <translation>按显示内容导出视图...</translation>
    </message>
    <message>
        <source>Save the current view's table with its texts as shown, units included</source>
        <translation>按显示的文本保存当前视图的表格（含单位）</translation>
    </message>
</context>
<context>
    <name>CModeDlg</name>
    <message>
        <source>模式选择</source>
        <translation>模式选择</translation>
    </message>
    <message>
        <source>客户版</source>
        <translation>客户版</translation>
    </message>
    <message>
        <source>内部版</source>
        <translation>内部版</translation>
    </message>
    <message>
        <source>进入</source>
        <translation>进入</translation>
    </message>
    <message>
        <source>退出</source>
        <translation>退出</translation>
    </message>
    <message>
        <source>口令错误!</source>
        <translation>口令错误!</translation>
    </message>
    <message>
        <source>警告</source>
        <translation>警告</translation>
    </message>
</context>
<context>
    <name>CNavigationTable</name>
    <message>
        <source>Real-time measuring</source>
        <translation>实时测量</translation>
    </message>
    <message>
        <source>Energy</source>
        <translation>电能</translation>
    </message>
    <message>
        <source>Demand</source>
        <translation>需量</translation>
    </message>
    <message>
        <source>Harmonic</source>
        <translation>谐波</translation>
    </message>
    <message>
        <source>Alarm</source>
        <translation>报警</translation>
    </message>
    <message>
        <source>DI/DO</source>
        <translation>开关量</translation>
    </message>
    <message>
        <source>Device parameter</source>
        <translation>设备参数</translation>
    </message>
    <message>
        <source>Alarm parameter</source>
        <translation>报警参数</translation>
    </message>
    <message>
        <source>设备设置</source>
        <translation>设备设置</translation>
    </message>
    <message>
        <source>仪表校准</source>
        <translation>仪表校准</translation>
    </message>
    <message>
        <source>Real-time data</source>
        <translation>实时数据</translation>
    </message>
    <message>
        <source>Setting</source>
        <translation>设置</translation>
    </message>
</context>
<context>
    <name>CPasswordDlg</name>
    <message>
        <source>操作口令</source>
        <translation>操作口令</translation>
    </message>
    <message>
        <source>密码</source>
        <translation>密码</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>CPhasorDock</name>
    <message>
        <source>Waiting for a reading</source>
        <translation>等待读数</translation>
    </message>
    <message>
        <source>Open Real-time measuring to update</source>
        <translation>打开“实时测量”以更新</translation>
    </message>
    <message>
        <source>Phasors</source>
        <translation>相量图</translation>
    </message>
    <message>
        <source>Wiring:</source>
        <translation>接线方式:</translation>
    </message>
    <message>
        <source>Save PNG...</source>
        <translation>保存 PNG...</translation>
    </message>
    <message>
        <source>Save phasor picture</source>
        <translation>保存相量图</translation>
    </message>
    <message>
        <source>PNG pictures (*.png)</source>
        <translation>PNG 图片 (*.png)</translation>
    </message>
</context>
<context>
    <name>CSetDeviceForm</name>
    <message>
        <source>系统配置</source>
        <translation>系统配置</translation>
    </message>
    <message>
        <source>继电器</source>
        <translation>继电器</translation>
    </message>
    <message>
        <source>电流等级</source>
        <translation>电流等级</translation>
    </message>
    <message>
        <source>上传</source>
        <translation>上传</translation>
    </message>
    <message>
        <source>下设</source>
        <translation>下设</translation>
    </message>
    <message>
        <source>恢复默认系数</source>
        <translation>恢复默认系数</translation>
    </message>
    <message>
        <source>恢复用户参数</source>
        <translation>恢复用户参数</translation>
    </message>
</context>
<context>
    <name>CSizingControlBar</name>
    <message>
        <source>Hide</source>
        <translation>隐藏</translation>
    </message>
</context>
<context>
    <name>CStdSourceDlg</name>
    <message>
        <source>确定</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>警告</source>
        <translation>警告</translation>
    </message>
</context>
<context>
    <name>CTestReportDlg</name>
    <message>
        <source>测试报告</source>
        <translation>测试报告</translation>
    </message>
    <message>
        <source>英文版</source>
        <translation>英文版</translation>
    </message>
    <message>
        <source>序号</source>
        <translation>序号</translation>
    </message>
    <message>
        <source>仪表型号</source>
        <translation>仪表型号</translation>
    </message>
    <message>
        <source>额定电压</source>
        <translation>额定电压</translation>
    </message>
    <message>
        <source>额定电流</source>
        <translation>额定电流</translation>
    </message>
    <message>
        <source>测试电压</source>
        <translation>测试电压</translation>
    </message>
    <message>
        <source>测试电流</source>
        <translation>测试电流</translation>
    </message>
    <message>
        <source>测试员</source>
        <translation>测试员</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>CTimeEForm</name>
    <message>
        <source>Clear</source>
        <translation>清除</translation>
    </message>
</context>
<context>
    <name>CTrafficDock</name>
    <message>
        <source>Traffic</source>
        <translation>通讯监视</translation>
    </message>
    <message>
        <source>Connection lost: reconnecting to </source>
        <translation>连接中断: 正在重新连接 </translation>
    </message>
    <message>
        <source>Connection back on </source>
        <translation>连接已恢复: </translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>暂停</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>清除</translation>
    </message>
    <message>
        <source>Save as text...</source>
        <translation>另存为文本...</translation>
    </message>
    <message>
        <source>Reset counters</source>
        <translation>计数清零</translation>
    </message>
    <message>
        <source>Dir</source>
        <translation>方向</translation>
    </message>
    <message>
        <source>Resume</source>
        <translation>继续</translation>
    </message>
    <message>
        <source>Text files (*.txt);;All files (*)</source>
        <translation>文本文件 (*.txt);;所有文件 (*)</translation>
    </message>
    <message>
        <source>Can't save the traffic to </source>
        <translation>无法保存通讯记录到 </translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>Save traffic as text</source>
        <translation>保存通讯记录为文本</translation>
    </message>
</context>
<context>
    <name>CTrafficModel</name>
    <message>
        <source>Time</source>
        <translation>时间</translation>
    </message>
    <message>
        <source>Dir</source>
        <translation>方向</translation>
    </message>
    <message>
        <source>Bytes</source>
        <translation>字节</translation>
    </message>
    <message>
        <source>Summary</source>
        <translation>说明</translation>
    </message>
</context>
<context>
    <name>CTrendDock</name>
    <message>
        <source>Open Real-time measuring to update</source>
        <translation>打开“实时测量”以更新</translation>
    </message>
    <message>
        <source>Trend</source>
        <translation>趋势</translation>
    </message>
    <message>
        <source>Window:</source>
        <translation>时间窗:</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>暂停</translation>
    </message>
    <message>
        <source>Export CSV...</source>
        <translation>导出 CSV...</translation>
    </message>
    <message>
        <source>Resume</source>
        <translation>继续</translation>
    </message>
    <message>
        <source>  no reading</source>
        <translation>  无读数</translation>
    </message>
    <message>
        <source>Export trend as CSV</source>
        <translation>导出趋势为 CSV</translation>
    </message>
    <message>
        <source>CSV files (*.csv)</source>
        <translation>CSV 文件 (*.csv)</translation>
    </message>
</context>
<context>
    <name>CommFailure</name>
    <message>
        <source>无法读取仪表数据!</source>
        <translation>无法读取仪表数据!</translation>
    </message>
    <message>
        <source>警告</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>Communication failed!</source>
        <translation>通讯失败!</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>Not connected: press Connect first</source>
        <translation>未连接：请先按“连接”</translation>
    </message>
</context>
<context>
    <name>Core</name>
    <message>
        <source>Voltage Upper limit</source>
        <translation>电压上限</translation>
    </message>
    <message>
        <source>Voltage Lower limit</source>
        <translation>电压下限</translation>
    </message>
    <message>
        <source>Current Upper limit</source>
        <translation>电流上限</translation>
    </message>
    <message>
        <source>Current Lower limit</source>
        <translation>电流下限</translation>
    </message>
    <message>
        <source>Frequency Upper limit</source>
        <translation>频率上限</translation>
    </message>
    <message>
        <source>Frequency Lower limit</source>
        <translation>频率下限</translation>
    </message>
    <message>
        <source>Power Upper limit</source>
        <translation>功率上限</translation>
    </message>
    <message>
        <source>Voltage Phase lose</source>
        <translation>电压缺相</translation>
    </message>
    <message>
        <source>DI1 OFF</source>
        <translation>DI1 断开</translation>
    </message>
    <message>
        <source>Alarm Type</source>
        <translation>报警类型</translation>
    </message>
    <message>
        <source>This type alarm  occur with  red background</source>
        <translation>发生的报警以红色背景显示</translation>
    </message>
    <message>
        <source>Real-time demand</source>
        <translation>实时需量</translation>
    </message>
    <message>
        <source>Max. demand</source>
        <translation>最大需量</translation>
    </message>
    <message>
        <source>Current</source>
        <translation>电流</translation>
    </message>
    <message>
        <source>Power</source>
        <translation>功率</translation>
    </message>
    <message>
        <source>Voltage</source>
        <translation>电压</translation>
    </message>
    <message>
        <source>Phase A</source>
        <translation>A相</translation>
    </message>
    <message>
        <source>Phase B</source>
        <translation>B相</translation>
    </message>
    <message>
        <source>Phase C</source>
        <translation>C相</translation>
    </message>
    <message>
        <source>Harmonic for Va(%)</source>
        <translation>Va 谐波(%)</translation>
    </message>
    <message>
        <source>Harmonic for Vb(%)</source>
        <translation>Vb 谐波(%)</translation>
    </message>
    <message>
        <source>Harmonic for Vc(%)</source>
        <translation>Vc 谐波(%)</translation>
    </message>
    <message>
        <source>Harmonic for Ia(%)</source>
        <translation>Ia 谐波(%)</translation>
    </message>
    <message>
        <source>Harmonic for Ib(%)</source>
        <translation>Ib 谐波(%)</translation>
    </message>
    <message>
        <source>Harmonic for Ic(%)</source>
        <translation>Ic 谐波(%)</translation>
    </message>
    <message>
        <source>Harmonic ratio for I (HRi)</source>
        <translation>电流谐波含有率 (HRi)</translation>
    </message>
    <message>
        <source>Harmonic ratio for V (HRu)</source>
        <translation>电压谐波含有率 (HRu)</translation>
    </message>
    <message>
        <source>Digital input</source>
        <translation>开关量输入</translation>
    </message>
    <message>
        <source>Relay output</source>
        <translation>继电器输出</translation>
    </message>
    <message>
        <source>Remark</source>
        <translation>说明</translation>
    </message>
    <message>
        <source>Testing</source>
        <translation>测试</translation>
    </message>
    <message>
        <source>Clear the energy counters of the meter? This cannot be undone.</source>
        <translation>清除仪表的电能计数? 此操作不可撤销。</translation>
    </message>
    <message>
        <source>Clear the demand records of the meter? This cannot be undone.</source>
        <translation>清除仪表的需量记录? 此操作不可撤销。</translation>
    </message>
    <message>
        <source>Active power</source>
        <translation>有功功率</translation>
    </message>
    <message>
        <source>Apparent power</source>
        <translation>视在功率</translation>
    </message>
    <message>
        <source>Frequency</source>
        <translation>频率</translation>
    </message>
    <message>
        <source>Power factor</source>
        <translation>功率因数</translation>
    </message>
    <message>
        <source>Reactive power</source>
        <translation>无功功率</translation>
    </message>
    <message>
        <source>Vph-N</source>
        <translation>相电压</translation>
    </message>
    <message>
        <source>Vph-ph</source>
        <translation>线电压</translation>
    </message>
    <message>
        <source>Currents</source>
        <translation>电流</translation>
    </message>
    <message>
        <source>Power factors</source>
        <translation>功率因数</translation>
    </message>
    <message>
        <source>Powers</source>
        <translation>功率</translation>
    </message>
    <message>
        <source>Voltages</source>
        <translation>电压</translation>
    </message>
    <message>
        <source>3P3W line voltages as the meter measures them</source>
        <translation>三相三线: 仪表所测的线电压</translation>
    </message>
    <message>
        <source>Delay time</source>
        <translation>延时</translation>
    </message>
    <message>
        <source>Initial value</source>
        <translation>初始值</translation>
    </message>
    <message>
        <source>Item</source>
        <translation>项目</translation>
    </message>
    <message>
        <source>Setting value</source>
        <translation>设定值</translation>
    </message>
    <message>
        <source>Value</source>
        <translation>数值</translation>
    </message>
    <message>
        <source>Delay time of Current Lower limit setting range 0s ~ 120s!</source>
        <translation>电流下限延时设定范围 0s ~ 120s!</translation>
    </message>
    <message>
        <source>Delay time of Current Upper limit setting range 0s ~ 120s!</source>
        <translation>电流上限延时设定范围 0s ~ 120s!</translation>
    </message>
    <message>
        <source>Delay time of Frequency Lower limit setting range 0s ~ 120s!</source>
        <translation>频率下限延时设定范围 0s ~ 120s!</translation>
    </message>
    <message>
        <source>Delay time of Frequency Upper limit setting range 0s ~ 120s!</source>
        <translation>频率上限延时设定范围 0s ~ 120s!</translation>
    </message>
    <message>
        <source>Delay time of Power Upper limit setting range 0s ~ 120s!</source>
        <translation>功率上限延时设定范围 0s ~ 120s!</translation>
    </message>
    <message>
        <source>Delay time of Voltage Lower limit setting range 0s ~ 120s!</source>
        <translation>电压下限延时设定范围 0s ~ 120s!</translation>
    </message>
    <message>
        <source>Delay time of Voltage Upper limit setting range 0s ~ 120s!</source>
        <translation>电压上限延时设定范围 0s ~ 120s!</translation>
    </message>
    <message>
        <source>Value of Current Lower limit setting range 1.0A ~ 60000.0A!</source>
        <translation>电流下限设定范围 1.0A ~ 60000.0A!</translation>
    </message>
    <message>
        <source>Value of Current Upper limit setting range 1.0A ~ 60000.0A!</source>
        <translation>电流上限设定范围 1.0A ~ 60000.0A!</translation>
    </message>
    <message>
        <source>Value of Current Upper limit should &gt; Value of Current Lower limit!</source>
        <translation>电流上限应大于电流下限!</translation>
    </message>
    <message>
        <source>Value of Frequency Lower limit setting range 45.00Hz ~ 65.00Hz!</source>
        <translation>频率下限设定范围 45.00Hz ~ 65.00Hz!</translation>
    </message>
    <message>
        <source>Value of Frequency Upper limit setting range 45.00Hz ~ 65.00Hz!</source>
        <translation>频率上限设定范围 45.00Hz ~ 65.00Hz!</translation>
    </message>
    <message>
        <source>Value of Frequency Upper limit should &gt; Value of Frequency Lower limit!</source>
        <translation>频率上限应大于频率下限!</translation>
    </message>
    <message>
        <source>Value of Power Upper limit setting range 0.1Kw ~ 40000.0Kw!</source>
        <translation>功率上限设定范围 0.1Kw ~ 40000.0Kw!</translation>
    </message>
    <message>
        <source>Value of Voltage Lower limit setting range 110.00V ~ 400.00V!</source>
        <translation>电压下限设定范围 110.00V ~ 400.00V!</translation>
    </message>
    <message>
        <source>Value of Voltage Upper limit setting range 110.00V ~ 400.00V!</source>
        <translation>电压上限设定范围 110.00V ~ 400.00V!</translation>
    </message>
    <message>
        <source>Value of Voltage Upper limit should &gt; Value of Voltage Lower limit!</source>
        <translation>电压上限应大于电压下限!</translation>
    </message>
    <message>
        <source>1st Voltage</source>
        <translation>第1路电压</translation>
    </message>
    <message>
        <source>1st forward current</source>
        <translation>第1路正向电流</translation>
    </message>
    <message>
        <source>1st reverse current</source>
        <translation>第1路反向电流</translation>
    </message>
    <message>
        <source>2ed Voltage</source>
        <translation>第2路电压</translation>
    </message>
    <message>
        <source>2ed forward current</source>
        <translation>第2路正向电流</translation>
    </message>
    <message>
        <source>2ed reverse current</source>
        <translation>第2路反向电流</translation>
    </message>
    <message>
        <source>3rd Voltage</source>
        <translation>第3路电压</translation>
    </message>
    <message>
        <source>3rd forward current</source>
        <translation>第3路正向电流</translation>
    </message>
    <message>
        <source>3rd reverse current</source>
        <translation>第3路反向电流</translation>
    </message>
    <message>
        <source>Phase Adjust</source>
        <translation>相位调整</translation>
    </message>
    <message>
        <source>Should not Set Two way Current for one way Voltage!</source>
        <translation>单向电压不能设置双向电流!</translation>
    </message>
    <message>
        <source>Alarm</source>
        <translation>报警</translation>
    </message>
    <message>
        <source>Mode Relay-1</source>
        <translation>继电器1模式</translation>
    </message>
    <message>
        <source>Mode Relay-2</source>
        <translation>继电器2模式</translation>
    </message>
    <message>
        <source>Relay</source>
        <translation>继电器</translation>
    </message>
    <message>
        <source>Release time of Relay setting range 0~120S!</source>
        <translation>继电器释放时间设定范围 0~120S!</translation>
    </message>
    <message>
        <source>Release time of Relay setting range 0~120s!</source>
        <translation>继电器释放时间设定范围 0~120s!</translation>
    </message>
    <message>
        <source>Remote</source>
        <translation>遥控</translation>
    </message>
    <message>
        <source>Return time Relay-1 </source>
        <translation>继电器1返回时间 </translation>
    </message>
    <message>
        <source>Return time Relay-2</source>
        <translation>继电器2返回时间</translation>
    </message>
    <message>
        <source>Communication failed!</source>
        <translation>通讯失败!</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>Read</source>
        <translation>读取</translation>
    </message>
    <message>
        <source>Set</source>
        <translation>设置</translation>
    </message>
    <message>
        <source>Please read the parameters from the meter first!</source>
        <translation>请先从仪表读取参数!</translation>
    </message>
    <message>
        <source>Baudrate</source>
        <translation>波特率</translation>
    </message>
    <message>
        <source>CT setting range 1 ~ 10000!</source>
        <translation>CT 设定范围 1 ~ 10000!</translation>
    </message>
    <message>
        <source>Device address</source>
        <translation>设备地址</translation>
    </message>
    <message>
        <source>System info</source>
        <translation>系统信息</translation>
    </message>
    <message>
        <source>Wiring mode</source>
        <translation>接线方式</translation>
    </message>
    <message>
        <source>Please enter a number!</source>
        <translation>请输入数值!</translation>
    </message>
    <message>
        <source>Device address setting range: 1~247!</source>
        <translation>设备地址设定范围: 1~247!</translation>
    </message>
    <message>
        <source>Enter the host name or IP address of the gateway!</source>
        <translation>请输入网关的主机名或 IP 地址!</translation>
    </message>
    <message>
        <source>Permission denied. Add your user to the dialout group (sudo usermod -aG dialout $USER) and log in again.</source>
        <translation>权限不足。请把当前用户加入 dialout 组 (sudo usermod -aG dialout $USER) 后重新登录。</translation>
    </message>
    <message>
        <source>TCP port setting range: 1~65535!</source>
        <translation>TCP 端口设定范围: 1~65535!</translation>
    </message>
    <message>
        <source>The port does not exist. Check that the adapter is plugged in.</source>
        <translation>端口不存在。请检查转换器是否已插好。</translation>
    </message>
    <message>
        <source>The port is in use by another program.</source>
        <translation>端口已被其他程序占用。</translation>
    </message>
    <message>
        <source>	No Connection</source>
        <translation>	未连接</translation>
    </message>
    <message>
        <source>Serial port</source>
        <translation>串口</translation>
    </message>
    <message>
        <source>no host given</source>
        <translation>未给出主机</translation>
    </message>
    <message>
        <source>TCP port must be 1-65535</source>
        <translation>TCP 端口必须在 1-65535 之间</translation>
    </message>
    <message>
        <source>the gateway closed the connection</source>
        <translation>网关关闭了连接</translation>
    </message>
    <message>
        <source>功率因数不为0.5L！</source>
        <translation>功率因数不为0.5L！</translation>
    </message>
    <message>
        <source>功率因数不为1.0！</source>
        <translation>功率因数不为1.0！</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>警告</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>无法读取仪表数据!</source>
        <translation>无法读取仪表数据!</translation>
    </message>
    <message>
        <source>无法读取仪表数据！</source>
        <translation>无法读取仪表数据！</translation>
    </message>
    <message>
        <source>未加载信号！</source>
        <translation>未加载信号！</translation>
    </message>
    <message>
        <source>校准偏差过大，请检查标准源与接线!</source>
        <translation>校准偏差过大，请检查标准源与接线!</translation>
    </message>
    <message>
        <source>校准完成!</source>
        <translation>校准完成!</translation>
    </message>
    <message>
        <source>校准数据无效!</source>
        <translation>校准数据无效!</translation>
    </message>
    <message>
        <source>清除成功！</source>
        <translation>清除成功！</translation>
    </message>
    <message>
        <source>AB线电压</source>
        <translation>AB线电压</translation>
    </message>
    <message>
        <source>A相功率因数</source>
        <translation>A相功率因数</translation>
    </message>
    <message>
        <source>A相无功功率</source>
        <translation>A相无功功率</translation>
    </message>
    <message>
        <source>A相有功功率</source>
        <translation>A相有功功率</translation>
    </message>
    <message>
        <source>A相电压</source>
        <translation>A相电压</translation>
    </message>
    <message>
        <source>A相电流</source>
        <translation>A相电流</translation>
    </message>
    <message>
        <source>BC线电压</source>
        <translation>BC线电压</translation>
    </message>
    <message>
        <source>B相功率因数</source>
        <translation>B相功率因数</translation>
    </message>
    <message>
        <source>B相无功功率</source>
        <translation>B相无功功率</translation>
    </message>
    <message>
        <source>B相有功功率</source>
        <translation>B相有功功率</translation>
    </message>
    <message>
        <source>B相电压</source>
        <translation>B相电压</translation>
    </message>
    <message>
        <source>B相电流</source>
        <translation>B相电流</translation>
    </message>
    <message>
        <source>CA线电压</source>
        <translation>CA线电压</translation>
    </message>
    <message>
        <source>C相功率因数</source>
        <translation>C相功率因数</translation>
    </message>
    <message>
        <source>C相无功功率</source>
        <translation>C相无功功率</translation>
    </message>
    <message>
        <source>C相有功功率</source>
        <translation>C相有功功率</translation>
    </message>
    <message>
        <source>C相电压</source>
        <translation>C相电压</translation>
    </message>
    <message>
        <source>C相电流</source>
        <translation>C相电流</translation>
    </message>
    <message>
        <source>频率</source>
        <translation>频率</translation>
    </message>
    <message>
        <source>仪表校准</source>
        <translation>仪表校准</translation>
    </message>
    <message>
        <source>仪表测试</source>
        <translation>仪表测试</translation>
    </message>
    <message>
        <source>使用说明</source>
        <translation>使用说明</translation>
    </message>
    <message>
        <source>停止</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>恢复用户系数</source>
        <translation>恢复用户系数</translation>
    </message>
    <message>
        <source>恢复默认系数</source>
        <translation>恢复默认系数</translation>
    </message>
    <message>
        <source>标准源设置</source>
        <translation>标准源设置</translation>
    </message>
    <message>
        <source>死区设置</source>
        <translation>死区设置</translation>
    </message>
    <message>
        <source>测试报告</source>
        <translation>测试报告</translation>
    </message>
    <message>
        <source>电度与需量清除</source>
        <translation>电度与需量清除</translation>
    </message>
    <message>
        <source>系数恢复</source>
        <translation>系数恢复</translation>
    </message>
    <message>
        <source>角度恢复</source>
        <translation>角度恢复</translation>
    </message>
    <message>
        <source>角度校准</source>
        <translation>角度校准</translation>
    </message>
    <message>
        <source>仪表</source>
        <translation>仪表</translation>
    </message>
    <message>
        <source>允许误差(%)</source>
        <translation>允许误差(%)</translation>
    </message>
    <message>
        <source>功率因数调节</source>
        <translation>功率因数调节</translation>
    </message>
    <message>
        <source>单位</source>
        <translation>单位</translation>
    </message>
    <message>
        <source>引用误差(%)</source>
        <translation>引用误差(%)</translation>
    </message>
    <message>
        <source>标准源</source>
        <translation>标准源</translation>
    </message>
    <message>
        <source>校表说明</source>
        <translation>校表说明</translation>
    </message>
    <message>
        <source>电压调节</source>
        <translation>电压调节</translation>
    </message>
    <message>
        <source>电流调节</source>
        <translation>电流调节</translation>
    </message>
    <message>
        <source>相对误差(%)</source>
        <translation>相对误差(%)</translation>
    </message>
    <message>
        <source>结果</source>
        <translation>结果</translation>
    </message>
    <message>
        <source>编号</source>
        <translation>编号</translation>
    </message>
    <message>
        <source>A相电压(0.01V)</source>
        <translation>A相电压(0.01V)</translation>
    </message>
    <message>
        <source>A相电流(mA)</source>
        <translation>A相电流(mA)</translation>
    </message>
    <message>
        <source>A相电流电能死区(mA)</source>
        <translation>A相电流电能死区(mA)</translation>
    </message>
    <message>
        <source>B相电压(0.01V)</source>
        <translation>B相电压(0.01V)</translation>
    </message>
    <message>
        <source>B相电流(mA)</source>
        <translation>B相电流(mA)</translation>
    </message>
    <message>
        <source>B相电流电能死区(mA)</source>
        <translation>B相电流电能死区(mA)</translation>
    </message>
    <message>
        <source>C相电压(0.01V)</source>
        <translation>C相电压(0.01V)</translation>
    </message>
    <message>
        <source>C相电流(mA)</source>
        <translation>C相电流(mA)</translation>
    </message>
    <message>
        <source>C相电流电能死区(mA)</source>
        <translation>C相电流电能死区(mA)</translation>
    </message>
    <message>
        <source>当前值</source>
        <translation>当前值</translation>
    </message>
    <message>
        <source>死区值必须在0~65535之间!</source>
        <translation>死区值必须在0~65535之间!</translation>
    </message>
    <message>
        <source>设定值</source>
        <translation>设定值</translation>
    </message>
    <message>
        <source>零序电流(mA)</source>
        <translation>零序电流(mA)</translation>
    </message>
    <message>
        <source>项目</source>
        <translation>项目</translation>
    </message>
    <message>
        <source>写入失败!</source>
        <translation>写入失败!</translation>
    </message>
    <message>
        <source>写电度</source>
        <translation>写电度</translation>
    </message>
    <message>
        <source>输入无功电度(kVarh)</source>
        <translation>输入无功电度(kVarh)</translation>
    </message>
    <message>
        <source>输入无功电度必须小于9999999.9</source>
        <translation>输入无功电度必须小于9999999.9</translation>
    </message>
    <message>
        <source>输入有功电度(kWh)</source>
        <translation>输入有功电度(kWh)</translation>
    </message>
    <message>
        <source>输入有功电度必须小于9999999.9</source>
        <translation>输入有功电度必须小于9999999.9</translation>
    </message>
    <message>
        <source>输出无功电度(kVarh)</source>
        <translation>输出无功电度(kVarh)</translation>
    </message>
    <message>
        <source>输出无功电度必须小于9999999.9</source>
        <translation>输出无功电度必须小于9999999.9</translation>
    </message>
    <message>
        <source>输出有功电度(kWh)</source>
        <translation>输出有功电度(kWh)</translation>
    </message>
    <message>
        <source>输出有功电度必须小于9999999.9</source>
        <translation>输出有功电度必须小于9999999.9</translation>
    </message>
    <message>
        <source>仪表信息</source>
        <translation>仪表信息</translation>
    </message>
    <message>
        <source>序列号SN</source>
        <translation>序列号SN</translation>
    </message>
    <message>
        <source>序列号必须在0~4294967295之间!</source>
        <translation>序列号必须在0~4294967295之间!</translation>
    </message>
    <message>
        <source>序列号必须在0~2147483647之间!</source>
        <translation>序列号必须在0~2147483647之间!</translation>
    </message>
    <message>
        <source>硬件版本</source>
        <translation>硬件版本</translation>
    </message>
    <message>
        <source>软件版本</source>
        <translation>软件版本</translation>
    </message>
    <message>
        <source>数据有误</source>
        <translation>数据有误</translation>
    </message>
    <message>
        <source>请选择电流等级!</source>
        <translation>请选择电流等级!</translation>
    </message>
    <message>
        <source>请输入数值!</source>
        <translation>请输入数值!</translation>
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


</translation>
    </message>
    <message>
        <source>"%1" is not a whole number!</source>
        <translation>“%1”不是整数!</translation>
    </message>
    <message>
        <source>"%1" is not a number!</source>
        <translation>“%1”不是数字!</translation>
    </message>
    <message>
        <source>“%1”不是整数!</source>
        <translation>“%1”不是整数!</translation>
    </message>
    <message>
        <source>“%1”不是数字!</source>
        <translation>“%1”不是数字!</translation>
    </message>
    <message>
        <source>Can't open%1!</source>
        <translation>无法打开%1!</translation>
    </message>
    <message>
        <source>Can't connect to %1!</source>
        <translation>无法连接到%1!</translation>
    </message>
    <message>
        <source>"%1" is not a host name or IP address!</source>
        <translation>“%1”不是主机名或 IP 地址!</translation>
    </message>
    <message>
        <source>	[ Device ID : %1 ] %2</source>
        <translation>	[ 设备地址 : %1 ] %2</translation>
    </message>
    <message>
        <source>	Connection lost: reconnecting to %1</source>
        <translation>	连接中断: 正在重新连接 %1</translation>
    </message>
    <message>
        <source>The meter now answers at device address %1.
Connect again with device address %1 to go on working with it.</source>
        <translation>仪表现在以设备地址 %1 应答。
请用设备地址 %1 重新连接后继续操作。</translation>
    </message>
    <message>
        <source>Communication failed!
If the meter took the new settings, it now answers at device address %1, %2 baud: connect again with them and press Read to check.</source>
        <translation>通讯失败!
如果仪表已接受新设置，它现在以设备地址 %1、波特率 %2 应答: 请用这些参数重新连接，并点击“读取”核对。</translation>
    </message>
    <message>
        <source>Please choose %1 from the list!</source>
        <translation>请从列表中选择%1!</translation>
    </message>
    <message>
        <source>Phase %1: current but no voltage</source>
        <translation>%1相: 有电流但无电压</translation>
    </message>
    <message>
        <source>Phase %1: no voltage</source>
        <translation>%1相: 无电压</translation>
    </message>
    <message>
        <source>Phase %1: voltage reversed? (%2° from the others, expected 120°)</source>
        <translation>%1相: 电压反接? (与其他相相差 %2°，应为 120°)</translation>
    </message>
    <message>
        <source>Phases %1 and %2: currents swapped?</source>
        <translation>%1相和%2相: 电流接错相?</translation>
    </message>
    <message>
        <source>Phase %1: current reversed?</source>
        <translation>%1相: 电流反接?</translation>
    </message>
    <message>
        <source>Phase %1: power factor %2, the others above 0.9</source>
        <translation>%1相: 功率因数 %2，其他相均高于 0.9</translation>
    </message>
    <message>
        <source>%1 and %2 %3° apart (expected 120°)</source>
        <translation>%1 与 %2 相差 %3° (应为 120°)</translation>
    </message>
    <message>
        <source>%1: no voltage</source>
        <translation>%1: 无电压</translation>
    </message>
    <message>
        <source>Requests %1   Good %2   No reply %3   Damaged %4   Exceptions %5   Foreign %6</source>
        <translation>请求 %1   正常 %2   无应答 %3   损坏 %4   异常 %5   其他设备 %6</translation>
    </message>
    <message>
        <source>Clear Succeed!</source>
        <translation>清除成功!</translation>
    </message>
    <message>
        <source>NO.%1
Value:%2

</source>
        <translation>次数: %1
数值: %2

</translation>
    </message>
    <message>
        <source>测试点已改变，校准已停止!</source>
        <translation>测试点已改变，校准已停止!</translation>
    </message>
    <message>
        <source>请先点击“角度恢复”恢复默认角差!</source>
        <translation>请先点击“角度恢复”恢复默认角差!</translation>
    </message>
    <message>
        <source>恢复默认系数将清除电度与需量，并把用户参数和校表系数恢复为出厂值。继续吗？</source>
        <translation>恢复默认系数将清除电度与需量，并把用户参数和校表系数恢复为出厂值。继续吗？</translation>
    </message>
    <message>
        <source>将用户参数（CT、通讯地址、波特率等）恢复为默认值。继续吗？</source>
        <translation>将用户参数（CT、通讯地址、波特率等）恢复为默认值。继续吗？</translation>
    </message>
    <message>
        <source>清除仪表的电度与需量？此操作不能撤销。</source>
        <translation>清除仪表的电度与需量？此操作不能撤销。</translation>
    </message>
    <message>
        <source>No wiring fault seen.</source>
        <translation>未发现接线错误。</translation>
    </message>
    <message>
        <source>All three currents reversed? (or power flows back to the supply)</source>
        <translation>三相电流均反接？（或功率倒送电网）</translation>
    </message>
    <message>
        <source>Currents rotated: Ia, Ib, Ic carry phases B, C, A?</source>
        <translation>电流相序错位：Ia、Ib、Ic 实为 B、C、A 相电流？</translation>
    </message>
    <message>
        <source>Currents rotated: Ia, Ib, Ic carry phases C, A, B?</source>
        <translation>电流相序错位：Ia、Ib、Ic 实为 C、A、B 相电流？</translation>
    </message>
    <message>
        <source>Phase %1: no current (CT open?)</source>
        <translation>%1相：无电流（CT 开路？）</translation>
    </message>
    <message>
        <source>Phases %1 and %2: currents reversed?</source>
        <translation>%1相和%2相：电流反接？</translation>
    </message>
    <message>
        <source>Voltage sequence A-C-B: voltage leads of %1 and %2 exchanged?</source>
        <translation>电压相序 A-C-B：%1相与%2相电压线接反？</translation>
    </message>
</context>
<context>
    <name>RunTestReport</name>
    <message>
        <source>文本文件(*.txt)</source>
        <translation>文本文件(*.txt)</translation>
    </message>
    <message>
        <source>保存失败!</source>
        <translation>保存失败!</translation>
    </message>
    <message>
        <source>警告</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>The system has no GBK text converter.</source>
        <translation>系统没有 GBK 文本转换器。</translation>
    </message>
    <message>
        <source>保存成功!</source>
        <translation>保存成功!</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>提示</translation>
    </message>
</context>
<context>
    <name>ViewExport</name>
    <message>
        <source>Warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>Can't write </source>
        <translation>无法写入 </translation>
    </message>
    <message>
        <source>This view has no table to export.</source>
        <translation>此视图没有可导出的表格。</translation>
    </message>
    <message>
        <source>Export view as CSV</source>
        <translation>导出视图为 CSV</translation>
    </message>
    <message>
        <source>CSV files (*.csv)</source>
        <translation>CSV 文件 (*.csv)</translation>
    </message>
</context>
</TS>
