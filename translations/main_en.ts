<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>velka::ui::DialogParts</name>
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
    <name>velka::ui::EditRecord</name>
    <message>
        <source>图片库不接受图片 %1</source>
        <translation>The library does not take image %1</translation>
    </message>
</context>
<context>
    <name>velka::ui::ImageTransfer</name>
    <message>
        <source>剪贴板中的图片数据已损坏</source>
        <translation>The images on the clipboard are damaged</translation>
    </message>
    <message>
        <source>不是可导入的 BMP 或 PNG 图片: %1</source>
        <translation>Not a BMP or PNG picture that can be imported: %1</translation>
    </message>
</context>
<context>
    <name>velka::ui::MessageBox</name>
    <message>
        <source>提示信息</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>未知错误</source>
        <translation>Unknown error</translation>
    </message>
    <message>
        <source>内存不足</source>
        <translation>Out of memory</translation>
    </message>
</context>
<context>
    <name>velka::ui::TDataEncForm</name>
    <message>
        <source>请输入密码：</source>
        <translation>Enter the password:</translation>
    </message>
    <message>
        <source>素材加密</source>
        <translation>Image Password</translation>
    </message>
</context>
<context>
    <name>velka::ui::TLibraryStep</name>
    <message>
        <source>覆盖图片 %1</source>
        <translation>Replace image %1</translation>
    </message>
    <message>
        <source>插入图片 %1</source>
        <translation>Insert image %1</translation>
    </message>
    <message>
        <source>添加图片 %1</source>
        <translation>Append image %1</translation>
    </message>
    <message>
        <source>批量导入 %1</source>
        <translation>Batch import %1</translation>
    </message>
    <message>
        <source>导入图集 %1</source>
        <translation>Import sheet %1</translation>
    </message>
    <message>
        <source>删除图片 %1</source>
        <translation>Delete images %1</translation>
    </message>
    <message>
        <source>空图片替换 %1</source>
        <translation>Blank images %1</translation>
    </message>
    <message>
        <source>粘贴图片 %1</source>
        <translation>Paste images %1</translation>
    </message>
    <message>
        <source>拖放导入 %1</source>
        <translation>Drop pictures %1</translation>
    </message>
    <message>
        <source>修改坐标 %1</source>
        <translation>Offset of %1</translation>
    </message>
    <message>
        <source>批量设置坐标 %1</source>
        <translation>Set offsets %1</translation>
    </message>
    <message>
        <source>批量增加偏移 %1</source>
        <translation>Move offsets %1</translation>
    </message>
    <message>
        <source>移动图片 %1</source>
        <translation>Nudge image %1</translation>
    </message>
</context>
<context>
    <name>velka::ui::TWorkbench</name>
    <message>
        <source>背景颜色</source>
        <translation>Background Colour</translation>
    </message>
    <message>
        <source>  锚点坐标:%1,%2</source>
        <translation>  From the anchor:%1,%2</translation>
    </message>
    <message>
        <source>  图片坐标位置:%1,%2</source>
        <translation>  Position in the picture:%1,%2</translation>
    </message>
    <message>
        <source>动画正在播放，请先暂停再移动图片</source>
        <translation>The animation is playing. Pause it before moving the image</translation>
    </message>
    <message>
        <source>没有可移动的图片</source>
        <translation>There is no image to move</translation>
    </message>
    <message>
        <source>没有可播放的图片：请在图片列表中选择一片图片，或填写起始和结束编号</source>
        <translation>Nothing to play: select a range of images in the list, or type the first and last numbers</translation>
    </message>
    <message>
        <source>帧 %1/%2  图片 %3</source>
        <translation>Frame %1/%2  Image %3</translation>
    </message>
</context>
<context>
    <name>velka::ui::TWorkbenchStrip</name>
    <message>
        <source>锚点视图</source>
        <translation>Anchor view</translation>
    </message>
    <message>
        <source>按游戏中的位置显示图片：左上角在锚点加偏移坐标处</source>
        <translation>Show the image where the game draws it: its top-left corner at the anchor plus its offset</translation>
    </message>
    <message>
        <source>适合</source>
        <translation>Fit</translation>
    </message>
    <message>
        <source>%1×</source>
        <translation>%1×</translation>
    </message>
    <message>
        <source>缩放 (Ctrl+滚轮, Ctrl+=, Ctrl+-, Ctrl+0)</source>
        <translation>Zoom (Ctrl+wheel, Ctrl+=, Ctrl+-, Ctrl+0)</translation>
    </message>
    <message>
        <source>浅色棋盘</source>
        <translation>Light checkerboard</translation>
    </message>
    <message>
        <source>深色棋盘</source>
        <translation>Dark checkerboard</translation>
    </message>
    <message>
        <source>黑色</source>
        <translation>Black</translation>
    </message>
    <message>
        <source>白色</source>
        <translation>White</translation>
    </message>
    <message>
        <source>自选颜色</source>
        <translation>Custom colour</translation>
    </message>
    <message>
        <source>背景</source>
        <translation>Background</translation>
    </message>
    <message>
        <source>网格</source>
        <translation>Grid</translation>
    </message>
    <message>
        <source>播放</source>
        <translation>Play</translation>
    </message>
    <message>
        <source>播放/暂停 (空格)</source>
        <translation>Play/Pause (Space)</translation>
    </message>
    <message>
        <source>上一帧</source>
        <translation>Previous frame</translation>
    </message>
    <message>
        <source>上一帧 (,)</source>
        <translation>Previous frame (,)</translation>
    </message>
    <message>
        <source>下一帧</source>
        <translation>Next frame</translation>
    </message>
    <message>
        <source>下一帧 (.)</source>
        <translation>Next frame (.)</translation>
    </message>
    <message>
        <source>动画的起始编号；在图片列表中选择多张图片也可设定</source>
        <translation>First image of the animation; selecting several images in the list sets it too</translation>
    </message>
    <message>
        <source>动画的结束编号</source>
        <translation>Last image of the animation</translation>
    </message>
    <message>
        <source>每秒帧数</source>
        <translation>Frames per second</translation>
    </message>
    <message>
        <source>每隔几张取一帧</source>
        <translation>Take every N-th image</translation>
    </message>
    <message>
        <source>循环</source>
        <translation>Loop</translation>
    </message>
    <message>
        <source>往返</source>
        <translation>Ping-pong</translation>
    </message>
    <message>
        <source>洋葱皮</source>
        <translation>Onion skin</translation>
    </message>
    <message>
        <source>以 30% 的不透明度显示上一帧</source>
        <translation>Show the previous frame at 30% opacity</translation>
    </message>
    <message>
        <source>缩放</source>
        <translation>Zoom</translation>
    </message>
    <message>
        <source>起始</source>
        <translation>First</translation>
    </message>
    <message>
        <source>结束</source>
        <translation>Last</translation>
    </message>
    <message>
        <source>帧率</source>
        <translation>FPS</translation>
    </message>
    <message>
        <source>间隔</source>
        <translation>Stride</translation>
    </message>
    <message>
        <source>暂停</source>
        <translation>Pause</translation>
    </message>
</context>
<context>
    <name>velka::ui::TuFrmCreateData</name>
    <message>
        <source>类型</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>.Data(网络资源格式)</source>
        <translation>.Data (online resource format)</translation>
    </message>
    <message>
        <source>.Wzl(新格式)</source>
        <translation>.Wzl (new format)</translation>
    </message>
    <message>
        <source>新建</source>
        <translation>New</translation>
    </message>
</context>
<context>
    <name>velka::ui::TuFrmDelImages</name>
    <message>
        <source>图片编号</source>
        <translation>Image numbers</translation>
    </message>
    <message>
        <source>起始编号:</source>
        <translation>First number:</translation>
    </message>
    <message>
        <source>结束编号:</source>
        <translation>Last number:</translation>
    </message>
    <message>
        <source>删除方式</source>
        <translation>Deletion</translation>
    </message>
    <message>
        <source>彻地删除</source>
        <translation>Delete completely</translation>
    </message>
    <message>
        <source>空图片替换</source>
        <translation>Replace with empty images</translation>
    </message>
    <message>
        <source>删除图片</source>
        <translation>Delete Images</translation>
    </message>
    <message>
        <source>%1 到 %2</source>
        <translation>%1 to %2</translation>
    </message>
    <message>
        <source>将图片 %1 替换为空图片，共 %2 张，是否继续?</source>
        <translation>Replace images %1 with empty images, %2 in all?</translation>
    </message>
    <message>
        <source>将彻底删除图片 %1，共 %2 张，后面的图片编号随之前移，是否继续?</source>
        <translation>Delete images %1, %2 in all? The images after them move down.</translation>
    </message>
</context>
<context>
    <name>velka::ui::TuFrmImgInput</name>
    <message>
        <source>坐标</source>
        <translation>Offset</translation>
    </message>
    <message>
        <source>导入方式</source>
        <translation>Import mode</translation>
    </message>
    <message>
        <source>覆盖图片</source>
        <translation>Replace image</translation>
    </message>
    <message>
        <source>插入图片</source>
        <translation>Insert image</translation>
    </message>
    <message>
        <source>添加到末尾</source>
        <translation>Append at the end</translation>
    </message>
    <message>
        <source>图片导入</source>
        <translation>Import Picture</translation>
    </message>
</context>
<context>
    <name>velka::ui::TuFrmXYEditor</name>
    <message>
        <source>坐标编辑模式</source>
        <translation>Edit mode</translation>
    </message>
    <message>
        <source>单张编辑</source>
        <translation>This image</translation>
    </message>
    <message>
        <source>批量设置</source>
        <translation>Set on a range</translation>
    </message>
    <message>
        <source>批量增加偏移</source>
        <translation>Add to a range</translation>
    </message>
    <message>
        <source>图片序号</source>
        <translation>Image numbers</translation>
    </message>
    <message>
        <source>起始序号:</source>
        <translation>First number:</translation>
    </message>
    <message>
        <source>结束序号:</source>
        <translation>Last number:</translation>
    </message>
    <message>
        <source>坐标</source>
        <translation>Offset</translation>
    </message>
    <message>
        <source>PS:对于批量减少偏移，
使用批量增加偏移 X Y 为负数即可。</source>
        <translation>PS: to lower the offsets of a range,
use Add to a range with a negative X or Y.</translation>
    </message>
    <message>
        <source>偏移坐标</source>
        <translation>Offsets</translation>
    </message>
</context>
<context>
    <name>velka::ui::TuPixlooker</name>
    <message>
        <source>工具栏</source>
        <translation>Tool Bar</translation>
    </message>
    <message>
        <source>打开文件</source>
        <translation>Open File</translation>
    </message>
    <message>
        <source>新建文件</source>
        <translation>New File</translation>
    </message>
    <message>
        <source>导入图片</source>
        <translation>Import</translation>
    </message>
    <message>
        <source>导出图片</source>
        <translation>Export</translation>
    </message>
    <message>
        <source>批量导入</source>
        <translation>Batch Import</translation>
    </message>
    <message>
        <source>批量导出</source>
        <translation>Batch Export</translation>
    </message>
    <message>
        <source>批量转换</source>
        <translation>Batch Convert</translation>
    </message>
    <message>
        <source>删除图片</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>设置坐标</source>
        <translation>Offsets</translation>
    </message>
    <message>
        <source>素材加密</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>深色背景</source>
        <translation>Dark Background</translation>
    </message>
    <message>
        <source>图片列表</source>
        <translation>Image List</translation>
    </message>
    <message>
        <source>图像预览</source>
        <translation>Preview</translation>
    </message>
    <message>
        <source>透明显示</source>
        <translation>Show Transparent</translation>
    </message>
    <message>
        <source>版本: 2020.02.28</source>
        <translation>Version: 2020.02.28</translation>
    </message>
    <message>
        <source>大写 数字 滚动 改写</source>
        <translation>CAPS NUM SCRL INS</translation>
    </message>
    <message>
        <source>Velka图片资源文件</source>
        <translation>Velka image libraries</translation>
    </message>
    <message>
        <source>创建Data文件</source>
        <translation>Create Data File</translation>
    </message>
    <message>
        <source>QuellVelka2Velka资源编辑器</source>
        <translation>QuellVelka2Velka Library Editor</translation>
    </message>
    <message>
        <source>Velka资源文件-</source>
        <translation>Velka Library - </translation>
    </message>
    <message>
        <source>不是可打开的图片资源文件: %1</source>
        <translation>Not an image library that can be opened: %1</translation>
    </message>
    <message>
        <source>当前文件已加密，请输入密码：</source>
        <translation>This file is protected. Enter its password:</translation>
    </message>
    <message>
        <source>宽:%1 高:%2 偏移坐标:%3,%4 [PNG]</source>
        <translation>W:%1 H:%2 Offset:%3,%4 [PNG]</translation>
    </message>
    <message>
        <source>宽:%1 高:%2 偏移坐标:%3,%4 位深度:%5位 [BMP]</source>
        <translation>W:%1 H:%2 Offset:%3,%4 Depth:%5 bits [BMP]</translation>
    </message>
    <message>
        <source>  图片坐标位置:%1,%2</source>
        <translation>  Position in the picture:%1,%2</translation>
    </message>
    <message>
        <source>图片导入失败 ！！！</source>
        <translation>Importing the picture failed!</translation>
    </message>
    <message>
        <source>图片导出失败 ！！！</source>
        <translation>Exporting the image failed!</translation>
    </message>
    <message>
        <source>“%1”不是有效的整数</source>
        <translation>“%1” is not a valid integer</translation>
    </message>
    <message>
        <source>所选文件不是可导入的 BMP 或 PNG 图片: %1</source>
        <translation>The chosen file is not a BMP or PNG picture that can be imported: %1</translation>
    </message>
    <message>
        <source>此文件不能保存这张图片</source>
        <translation>This file cannot hold this picture</translation>
    </message>
    <message>
        <source>当前格子没有图片，请选择已有图片的格子</source>
        <translation>The current cell holds no image. Select a cell that holds one</translation>
    </message>
    <message>
        <source>图片导入成功 ！！！</source>
        <translation>Picture imported!</translation>
    </message>
    <message>
        <source>PNG 文件</source>
        <translation>PNG files</translation>
    </message>
    <message>
        <source>保存为PNG 图片文件</source>
        <translation>Save as PNG Picture</translation>
    </message>
    <message>
        <source>BMP 文件</source>
        <translation>BMP files</translation>
    </message>
    <message>
        <source>保存为BMP 图片文件</source>
        <translation>Save as BMP Picture</translation>
    </message>
    <message>
        <source>空图片没有可导出的内容</source>
        <translation>An empty image has nothing to export</translation>
    </message>
    <message>
        <source>未知的图片类型</source>
        <translation>Unknown kind of picture</translation>
    </message>
    <message>
        <source>图片导出成功 ！！！</source>
        <translation>Image exported!</translation>
    </message>
    <message>
        <source>空图片没有坐标，未作修改 ！！！</source>
        <translation>An empty image has no offset. Nothing was changed!</translation>
    </message>
    <message>
        <source>图片坐标修改成功 ！！！</source>
        <translation>Offset changed!</translation>
    </message>
    <message>
        <source>图片坐标批量修改成功 ！！！</source>
        <translation>Offsets of the range changed!</translation>
    </message>
    <message>
        <source>只能新建 .Data 或 .Wzl 文件 ！！！</source>
        <translation>Only .Data or .Wzl files can be created!</translation>
    </message>
    <message>
        <source>请输入新密码：</source>
        <translation>Enter the new password:</translation>
    </message>
    <message>
        <source>导入图集</source>
        <translation>Import Sheet</translation>
    </message>
    <message>
        <source>导出图集</source>
        <translation>Export Sheet</translation>
    </message>
    <message>
        <source>浏览</source>
        <translation>Browse</translation>
    </message>
    <message>
        <source>跳转 </source>
        <translation>Go to </translation>
    </message>
    <message>
        <source>图片编号</source>
        <translation>Image number</translation>
    </message>
    <message>
        <source>跳转到图片编号 (Ctrl+G)</source>
        <translation>Go to an image number (Ctrl+G)</translation>
    </message>
    <message>
        <source>缩略图 </source>
        <translation>Thumbnails </translation>
    </message>
    <message>
        <source>小 (48)</source>
        <translation>Small (48)</translation>
    </message>
    <message>
        <source>中 (80)</source>
        <translation>Normal (80)</translation>
    </message>
    <message>
        <source>大 (128)</source>
        <translation>Large (128)</translation>
    </message>
    <message>
        <source>跳转</source>
        <translation>Go to</translation>
    </message>
    <message>
        <source>放大</source>
        <translation>Zoom in</translation>
    </message>
    <message>
        <source>缩小</source>
        <translation>Zoom out</translation>
    </message>
    <message>
        <source>原始大小</source>
        <translation>Actual size</translation>
    </message>
    <message>
        <source>播放</source>
        <translation>Play</translation>
    </message>
    <message>
        <source>上一帧</source>
        <translation>Previous frame</translation>
    </message>
    <message>
        <source>下一帧</source>
        <translation>Next frame</translation>
    </message>
    <message>
        <source>正在执行其他命令，请稍后再跳转</source>
        <translation>Another command is running. Go to the image when it has finished</translation>
    </message>
    <message>
        <source>没有编号为 %1 的图片 (共 %2 张)</source>
        <translation>There is no image number %1 (%2 images)</translation>
    </message>
    <message>
        <source>图片编号:%1</source>
        <translation>Image:%1</translation>
    </message>
    <message>
        <source> 空图片</source>
        <translation> empty image</translation>
    </message>
    <message>
        <source>没有打开的文件</source>
        <translation>No library is open</translation>
    </message>
    <message>
        <source>图片编号:%1 正在执行其他命令，暂时不能修改坐标</source>
        <translation>Image:%1 another command is running; the offset cannot be changed now</translation>
    </message>
    <message>
        <source>图片编号:%1 文件没有用正确的密码打开，只能查看，不能修改坐标</source>
        <translation>Image:%1 the library was not opened with its password; it can be viewed but its offsets cannot be changed</translation>
    </message>
    <message>
        <source>图片编号:%1 此格式的文件只能读取，不能修改坐标</source>
        <translation>Image:%1 libraries of this format are read-only; the offset cannot be changed</translation>
    </message>
    <message>
        <source>图片编号:%1 文件只读，不能修改坐标 (%2)</source>
        <translation>Image:%1 the library is read-only; the offset cannot be changed (%2)</translation>
    </message>
    <message>
        <source>图片编号:%1 是空图片，没有坐标</source>
        <translation>Image:%1 is an empty image and has no offset</translation>
    </message>
    <message>
        <source>图片编号:%1 偏移坐标超出范围 (%2 到 %3)</source>
        <translation>Image:%1 the offset is out of range (%2 to %3)</translation>
    </message>
    <message>
        <source>图片编号:%1 坐标修改失败</source>
        <translation>Image:%1 changing the offset failed</translation>
    </message>
    <message>
        <source>图片编号:%1 偏移坐标已改为:%2,%3</source>
        <translation>Image:%1 offset changed to:%2,%3</translation>
    </message>
    <message>
        <source>已取消，图片库没有改变。</source>
        <translation>Cancelled; the library is unchanged.</translation>
    </message>
    <message>
        <source>此文件不能删除图片</source>
        <translation>This library cannot delete images</translation>
    </message>
    <message>
        <source>图片删除成功 ！！！</source>
        <translation>Images deleted!</translation>
    </message>
    <message>
        <source>图片删除失败 ！！！</source>
        <translation>Deleting the images failed!</translation>
    </message>
    <message>
        <source>正在修改图片坐标…</source>
        <translation>Changing offsets…</translation>
    </message>
    <message>
        <source>最近打开</source>
        <translation>Recent Files</translation>
    </message>
    <message>
        <source>(没有最近打开的文件)</source>
        <translation>(no recent files)</translation>
    </message>
    <message>
        <source>文件不存在，已从最近打开的列表中删除: %1</source>
        <translation>The file does not exist and was removed from the recent files: %1</translation>
    </message>
    <message>
        <source>全选</source>
        <translation>Select All</translation>
    </message>
    <message>
        <source>删除所选图片</source>
        <translation>Delete Selected Images</translation>
    </message>
    <message>
        <source>复制</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>粘贴</source>
        <translation>Paste</translation>
    </message>
    <message>
        <source>所选图片太多，无法复制，请少选一些</source>
        <translation>Too many images are selected to copy; select fewer</translation>
    </message>
    <message>
        <source>已复制 %1 张图片</source>
        <translation>%1 images copied</translation>
    </message>
    <message>
        <source>粘贴失败 ！！！</source>
        <translation>Pasting failed!</translation>
    </message>
    <message>
        <source>覆盖图片</source>
        <translation>Replace</translation>
    </message>
    <message>
        <source>插入到前面</source>
        <translation>Insert before</translation>
    </message>
    <message>
        <source>正在执行其他命令，请稍后再拖放</source>
        <translation>Another command is running. Drop again when it has finished</translation>
    </message>
    <message>
        <source>撤销</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>重做</source>
        <translation>Redo</translation>
    </message>
    <message>
        <source>撤销: %1 (Ctrl+Z)</source>
        <translation>Undo: %1 (Ctrl+Z)</translation>
    </message>
    <message>
        <source>没有可撤销的操作</source>
        <translation>Nothing to undo</translation>
    </message>
    <message>
        <source>重做: %1 (Ctrl+Shift+Z)</source>
        <translation>Redo: %1 (Ctrl+Shift+Z)</translation>
    </message>
    <message>
        <source>没有可重做的操作</source>
        <translation>Nothing to redo</translation>
    </message>
    <message>
        <source>正在执行其他命令，请稍后再撤销或重做</source>
        <translation>Another command is running. Undo or redo when it has finished</translation>
    </message>
    <message>
        <source>撤销失败: %1</source>
        <translation>Undo failed: %1</translation>
    </message>
    <message>
        <source>重做失败: %1</source>
        <translation>Redo failed: %1</translation>
    </message>
    <message>
        <source>图片库保持原样，撤销记录已清除。</source>
        <translation>The library is unchanged; the undo history was cleared.</translation>
    </message>
    <message>
        <source>原因: %1</source>
        <translation>Reason: %1</translation>
    </message>
    <message>
        <source>已撤销: %1</source>
        <translation>Undone: %1</translation>
    </message>
    <message>
        <source>已重做: %1</source>
        <translation>Redone: %1</translation>
    </message>
    <message>
        <source>此操作无法撤销，是否继续?</source>
        <translation>This cannot be undone. Go on?</translation>
    </message>
    <message>
        <source>正在记录要修改的图片，以便撤销…</source>
        <translation>Keeping the images to be changed, for undo…</translation>
    </message>
    <message>
        <source>将 %1 张图片放到图片 %2 处：覆盖从它开始的图片，还是插入到它前面?</source>
        <translation>Put %1 picture(s) at image %2: replace the images from there, or insert them before it?</translation>
    </message>
    <message>
        <source>此文件只能查看，不能放入图片</source>
        <translation>This library can only be viewed; it takes no pictures</translation>
    </message>
    <message>
        <source>只读：此格式的文件不能修改</source>
        <translation>Read-only: libraries of this format cannot be changed</translation>
    </message>
    <message>
        <source>只读：没有输入正确的素材密码</source>
        <translation>Read-only: the library&apos;s image password was not entered</translation>
    </message>
    <message>
        <source>只读：此文件或其所在的文件夹不能写入</source>
        <translation>Read-only: the file or its folder cannot be written</translation>
    </message>
    <message>
        <source>只读：另一个程序（进程 %1）正在编辑此文件</source>
        <translation>Read-only: another program (process %1) is editing this file</translation>
    </message>
    <message>
        <source>只读：另一个程序正在编辑此文件</source>
        <translation>Read-only: another program is editing this file</translation>
    </message>
    <message>
        <source>只读：%1</source>
        <translation>Read-only: %1</translation>
    </message>
    <message>
        <source>新建文件失败 ！！！</source>
        <translation>Creating the library failed!</translation>
    </message>
    <message>
        <source>修复索引</source>
        <translation>Repair Index</translation>
    </message>
    <message>
        <source>索引已损坏，只读打开：可浏览和导出，“修复索引”后才能编辑</source>
        <translation>Index damaged, opened read-only: browse and export; edits after Repair Index</translation>
    </message>
    <message>
        <source>修复索引会保留所有还能读出的图片（编号不变），丢弃其余图片并重写索引。是否修复？</source>
        <translation>Repairing the index keeps every image that can still be read (under its number), drops the others and writes the index anew. Repair it?</translation>
    </message>
    <message>
        <source>索引修复失败，文件未改动 ！！！</source>
        <translation>Repairing the index failed. The file was not changed!</translation>
    </message>
    <message>
        <source>索引修复成功，丢弃 %1 张图片 ！！！</source>
        <translation>Index repaired, %1 images dropped!</translation>
    </message>
    <message>
        <source>此文件只能查看，不能修改</source>
        <translation>This library can only be viewed; it takes no edits</translation>
    </message>
    <message>
        <source>保存时出错，重新读取文件时已完成保存，撤销记录已清除。</source>
        <translation>Saving failed part-way; reading the library again completed the save. The undo history was cleared.</translation>
    </message>
    <message>
        <source>不能撤销: %1</source>
        <translation>Cannot undo: %1</translation>
    </message>
    <message>
        <source>不能重做: %1</source>
        <translation>Cannot redo: %1</translation>
    </message>
</context>
</TS>
