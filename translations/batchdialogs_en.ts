<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>TuFrmInputMany</name>
    <message>
        <source>%1 张 PNG 图片已转换为 32 位位图保存。</source>
        <translation>%1 PNG pictures were stored as 32-bit bitmaps.</translation>
    </message>
</context>
<context>
    <name>velka::ui::TfrmConvertDlg</name>
    <message>
        <source>素材批量转换工具</source>
        <translation>Batch Library Converter</translation>
    </message>
    <message>
        <source>批量转换</source>
        <translation>Convert a whole folder</translation>
    </message>
    <message>
        <source>旧文件目录:</source>
        <translation>Source folder:</translation>
    </message>
    <message>
        <source>旧文件:</source>
        <translation>Source file:</translation>
    </message>
    <message>
        <source>新文件目录:</source>
        <translation>Target folder:</translation>
    </message>
    <message>
        <source>新文件:</source>
        <translation>Target file:</translation>
    </message>
    <message>
        <source>格式转换设置</source>
        <translation>Conversion</translation>
    </message>
    <message>
        <source>转换</source>
        <translation>Convert</translation>
    </message>
    <message>
        <source>创建Data文件</source>
        <translation>Create Data File</translation>
    </message>
    <message>
        <source>浏览文件夹</source>
        <translation>Browse for Folder</translation>
    </message>
    <message>
        <source>文件已经存在，是否覆盖原文件？</source>
        <translation>The file already exists. Replace it?</translation>
    </message>
    <message>
        <source>转换路径或文件名不能相同 ！！！</source>
        <translation>Source and target must not be the same!</translation>
    </message>
    <message>
        <source>转换失败 ！！！</source>
        <translation>Conversion failed!</translation>
    </message>
    <message>
        <source>没有找到要转换的文件 ！！！</source>
        <translation>No files to convert were found!</translation>
    </message>
    <message>
        <source>目标文件已存在，未转换</source>
        <translation>The target exists. Nothing was converted</translation>
    </message>
    <message>
        <source>转换成功 ！！！</source>
        <translation>Converted!</translation>
    </message>
    <message>
        <source>转换失败 ！！！
%1</source>
        <translation>Conversion failed!
%1</translation>
    </message>
    <message>
        <source>转换失败: %1 个文件中有 %2 个没有转换成功，详见日志 ！！！</source>
        <translation>Conversion failed: %2 of %1 files were not converted, see the log!</translation>
    </message>
    <message>
        <source>旧文件目录不存在: %1</source>
        <translation>The source folder does not exist: %1</translation>
    </message>
    <message>
        <source>新文件目录不存在: %1</source>
        <translation>The target folder does not exist: %1</translation>
    </message>
    <message>
        <source>已取消：已转换 %1 个文件，正在转换的文件没有写入。</source>
        <translation>Cancelled: %1 files converted; the file being converted was not written.</translation>
    </message>
    <message>
        <source>已转换，%1 张图片已损坏（已作为空图片写入）：%2</source>
        <translation>Converted; %1 damaged images were written as empty images: %2</translation>
    </message>
    <message>
        <source>已转换的文件中有 %1 张图片已损坏（已作为空图片写入），详见日志</source>
        <translation>The converted files hold %1 damaged images, written as empty images; see the log</translation>
    </message>
    <message>
        <source>%1 转 %2</source>
        <translation>%1 to %2</translation>
    </message>
    <message>
        <source>DATA 文件的副本保留图片密码</source>
        <translation>A DATA copy keeps the image password</translation>
    </message>
    <message>
        <source>当前文件已加密，请输入密码：</source>
        <translation>This file is protected. Enter its password:</translation>
    </message>
</context>
<context>
    <name>velka::ui::TuFrmExport</name>
    <message>
        <source>批量导出图片</source>
        <translation>Batch Export Images</translation>
    </message>
    <message>
        <source>图片文件夹:</source>
        <translation>Picture folder:</translation>
    </message>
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
        <source>请选择保存文件夹</source>
        <translation>Choose the folder to save into</translation>
    </message>
    <message>
        <source>图片导出失败 ！！！</source>
        <translation>Exporting failed!</translation>
    </message>
    <message>
        <source>图片导出成功 ！！！</source>
        <translation>Images exported!</translation>
    </message>
    <message>
        <source>图片编号范围无效，没有导出任何图片 ！！！</source>
        <translation>The range of image numbers is not valid. Nothing was exported!</translation>
    </message>
    <message>
        <source>无法创建图片文件夹，没有导出任何图片 ！！！
%1</source>
        <translation>Cannot create the picture folder. Nothing was exported!
%1</translation>
    </message>
    <message>
        <source>图片导出失败: %1 张图片中有 %2 张没有导出 ！！！</source>
        <translation>Exporting failed: %2 of %1 images were not exported!</translation>
    </message>
    <message>
        <source>已导出 %1 / %2 张，已取消</source>
        <translation>%1 of %2 images exported, cancelled</translation>
    </message>
</context>
<context>
    <name>velka::ui::TuFrmExportSheet</name>
    <message>
        <source>导出图集</source>
        <translation>Export Sheet</translation>
    </message>
    <message>
        <source>图集文件:</source>
        <translation>Sheet file:</translation>
    </message>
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
        <source>排列</source>
        <translation>Layout</translation>
    </message>
    <message>
        <source>自动</source>
        <translation>Automatic</translation>
    </message>
    <message>
        <source>每行图片数:</source>
        <translation>Images per row:</translation>
    </message>
    <message>
        <source>图片间距(像素):</source>
        <translation>Spacing (pixels):</translation>
    </message>
    <message>
        <source>纯黑色像素透明（黑底图片）</source>
        <translation>Pure black pixels transparent (black backgrounds)</translation>
    </message>
    <message>
        <source>保存图集</source>
        <translation>Save sheet</translation>
    </message>
    <message>
        <source>PNG 图集|*.png</source>
        <translation>PNG sheet|*.png</translation>
    </message>
    <message>
        <source>文件已经存在，是否覆盖原文件？</source>
        <translation>The file already exists. Replace it?</translation>
    </message>
    <message>
        <source>图集导出失败 ！！！</source>
        <translation>Exporting the sheet failed!</translation>
    </message>
    <message>
        <source>图集导出失败，没有写入任何文件 ！！！
原因: %1</source>
        <translation>Exporting the sheet failed; no file was written!
Reason: %1</translation>
    </message>
    <message>
        <source>图集导出失败，原有文件保持不变 ！！！
原因: %1</source>
        <translation>Exporting the sheet failed; the existing files are unchanged!
Reason: %1</translation>
    </message>
    <message>
        <source>共 %1 张图片，图集 %2 × %3 像素:
%4
%5</source>
        <translation>%1 images, sheet of %2 × %3 pixels:
%4
%5</translation>
    </message>
    <message>
        <source>图集导出成功 ！！！
</source>
        <translation>Sheet exported!
</translation>
    </message>
    <message>
        <source>图集已导出，但有 %1 张图片已损坏 ！！！
</source>
        <translation>Sheet exported, but %1 images are damaged!
</translation>
    </message>
    <message>
        <source>已取消，没有写入任何文件。</source>
        <translation>Cancelled; no file was written.</translation>
    </message>
</context>
<context>
    <name>velka::ui::TuFrmImportSheet</name>
    <message>
        <source>导入图集</source>
        <translation>Import Sheet</translation>
    </message>
    <message>
        <source>图集描述文件:</source>
        <translation>Sheet description:</translation>
    </message>
    <message>
        <source>导入方式</source>
        <translation>Import mode</translation>
    </message>
    <message>
        <source>从末尾添加</source>
        <translation>Append at the end</translation>
    </message>
    <message>
        <source>按编号插入</source>
        <translation>Insert at the number</translation>
    </message>
    <message>
        <source>按编号覆盖</source>
        <translation>Overwrite at the number</translation>
    </message>
    <message>
        <source>起始编号:</source>
        <translation>First number:</translation>
    </message>
    <message>
        <source>选择图集描述文件</source>
        <translation>Choose the sheet description</translation>
    </message>
    <message>
        <source>图集描述文件 (JSON)|*.json</source>
        <translation>Sheet description (JSON)|*.json</translation>
    </message>
    <message>
        <source>图集导入失败 ！！！</source>
        <translation>Importing the sheet failed!</translation>
    </message>
    <message>
        <source>图集导入成功 ！！！
共导入 %1 张图片。</source>
        <translation>Sheet imported!
%1 images imported.</translation>
    </message>
    <message>
        <source>图集导入失败 ！！！
</source>
        <translation>Importing the sheet failed!
</translation>
    </message>
    <message>
        <source>图块 %1 无法导入
</source>
        <translation>Frame %1 could not be imported
</translation>
    </message>
    <message>
        <source>原因: %1
</source>
        <translation>Reason: %1
</translation>
    </message>
    <message>
        <source>图片库保持导入前的状态。</source>
        <translation>The library is as it was before the import.</translation>
    </message>
    <message>
        <source>在此之前的 %1 张已导入并保存。</source>
        <translation>The %1 pictures before it were imported and saved.</translation>
    </message>
</context>
<context>
    <name>velka::ui::TuFrmInputMany</name>
    <message>
        <source>批量导入图片</source>
        <translation>Batch Import Pictures</translation>
    </message>
    <message>
        <source>导入内容</source>
        <translation>Content</translation>
    </message>
    <message>
        <source>图片和坐标</source>
        <translation>Pictures and offsets</translation>
    </message>
    <message>
        <source>图片</source>
        <translation>Pictures</translation>
    </message>
    <message>
        <source>坐标</source>
        <translation>Offsets</translation>
    </message>
    <message>
        <source>空图片</source>
        <translation>Empty images</translation>
    </message>
    <message>
        <source>图片位置:</source>
        <translation>Picture folder:</translation>
    </message>
    <message>
        <source>图片索引号</source>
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
        <source>导入方式</source>
        <translation>Import mode</translation>
    </message>
    <message>
        <source>从末尾添加</source>
        <translation>Append at the end</translation>
    </message>
    <message>
        <source>按编号插入</source>
        <translation>Insert at the number</translation>
    </message>
    <message>
        <source>按编号覆盖</source>
        <translation>Overwrite at the number</translation>
    </message>
    <message>
        <source>坐标获得方式</source>
        <translation>Offsets from</translation>
    </message>
    <message>
        <source>同名坐标文件</source>
        <translation>Placement file of the same name</translation>
    </message>
    <message>
        <source>相同坐标</source>
        <translation>Same offset for all</translation>
    </message>
    <message>
        <source>附加</source>
        <translation>Extras</translation>
    </message>
    <message>
        <source>1X1尺寸黑底图片以空图片处理（其他工具可能会将空图导出为1X1尺寸的黑底图片）</source>
        <translation>Treat 1X1 black pictures as empty images (other tools may export empty images as 1X1 black pictures)</translation>
    </message>
    <message>
        <source>每隔            张图插入            张空图</source>
        <translation>After every            pictures insert            empty images</translation>
    </message>
    <message>
        <source>浏览文件夹</source>
        <translation>Browse for Folder</translation>
    </message>
    <message>
        <source>图片导入失败 ！！！</source>
        <translation>Importing failed!</translation>
    </message>
    <message>
        <source>以下 %1 张图片无法解码，已作为空图片导入：
</source>
        <translation>These %1 pictures could not be decoded and were imported as empty images:
</translation>
    </message>
    <message>
        <source>图片导入成功 ！！！</source>
        <translation>Pictures imported!</translation>
    </message>
    <message>
        <source>图片导入完成，但有图片无法解码 ！！！
</source>
        <translation>Imported, but some pictures could not be decoded!
</translation>
    </message>
    <message>
        <source>图片导入失败 ！！！
</source>
        <translation>Importing failed!
</translation>
    </message>
    <message>
        <source>第 %1 张图片无法导入: %2
</source>
        <translation>Picture %1 could not be imported: %2
</translation>
    </message>
    <message>
        <source>原因: %1
</source>
        <translation>Reason: %1
</translation>
    </message>
    <message>
        <source>图片库没有保存，保持导入前的状态。</source>
        <translation>The library was not saved: it is as it was before the import.</translation>
    </message>
    <message>
        <source>在此之前的 %1 张已导入并保存。</source>
        <translation>The %1 pictures before it were imported and saved.</translation>
    </message>
    <message>
        <source>以下 %1 个图片文件名不是数字，已按名称的自然顺序导入（如 a_2 在 a_10 之前）：</source>
        <translation>These %1 picture names are not numbers; they were imported in the natural order of their names (a_2 before a_10):</translation>
    </message>
    <message>
        <source>已取消，图片库没有保存，保持导入前的状态。</source>
        <translation>Cancelled; the library was not saved and is as it was before the import.</translation>
    </message>
    <message>
        <source>已取消，图片库没有改变。</source>
        <translation>Cancelled; the library is unchanged.</translation>
    </message>
    <message>
        <source>已导入 %1 / %2 张，已取消</source>
        <translation>%1 of %2 pictures imported, cancelled</translation>
    </message>
</context>
</TS>
