<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN" sourcelanguage="en">
<context>
    <name>TCoreText</name>
    <message>
        <source>the range %1 to %2 is outside the images 0 to %3</source>
        <translation>范围 %1 到 %2 超出图片 0 到 %3</translation>
    </message>
    <message>
        <source>no target folder given</source>
        <translation>没有指定目标文件夹</translation>
    </message>
    <message>
        <source>Unable to create directory %1</source>
        <translation>无法创建文件夹 %1</translation>
    </message>
    <message>
        <source>the image is neither a bitmap nor a PNG picture</source>
        <translation>此图像既不是位图也不是 PNG 图片</translation>
    </message>
    <message>
        <source>the library cannot be edited</source>
        <translation>此图片库不能编辑</translation>
    </message>
    <message>
        <source>wrong password: the library is locked</source>
        <translation>密码错误：图片库已锁定</translation>
    </message>
    <message>
        <source>no picture folder given</source>
        <translation>没有指定图片文件夹</translation>
    </message>
    <message>
        <source>picture folder not found: %1</source>
        <translation>找不到图片文件夹：%1</translation>
    </message>
    <message>
        <source>a WZL library cannot hold PNG pictures</source>
        <translation>WZL 图片库不能保存 PNG 图片</translation>
    </message>
    <message>
        <source>the library cannot store this picture</source>
        <translation>此图片库不能保存这张图片</translation>
    </message>
    <message>
        <source>the library refused the image</source>
        <translation>图片库拒绝了这张图片</translation>
    </message>
    <message>
        <source>the library could not be saved: %1</source>
        <translation>图片库无法保存：%1</translation>
    </message>
    <message>
        <source>effor %1: %2</source>
        <translation>effor %1：%2</translation>
    </message>
    <message>
        <source>source and target are the same file</source>
        <translation>源文件和目标文件是同一个文件</translation>
    </message>
    <message>
        <source>source file not found</source>
        <translation>找不到源文件</translation>
    </message>
    <message>
        <source>not a library file</source>
        <translation>不是图片资源文件</translation>
    </message>
    <message>
        <source>wrong password</source>
        <translation>密码错误</translation>
    </message>
    <message>
        <source>the target must be a .wzl or .data file: %1</source>
        <translation>目标必须是 .wzl 或 .data 文件：%1</translation>
    </message>
    <message>
        <source>cannot create the target: %1</source>
        <translation>无法创建目标文件：%1</translation>
    </message>
    <message>
        <source>the target library refused image %1</source>
        <translation>目标图片库拒绝了图片 %1</translation>
    </message>
    <message>
        <source>stopped</source>
        <translation>已停止</translation>
    </message>
    <message>
        <source>image %1: the target cannot store it</source>
        <translation>图片 %1：目标文件不能保存它</translation>
    </message>
    <message>
        <source>image %1 is a PNG picture, which a WZL library cannot hold</source>
        <translation>图片 %1 是 PNG 图片，WZL 图片库不能保存</translation>
    </message>
    <message>
        <source>effor %1: image %2: %3</source>
        <translation>effor %1：图片 %2：%3</translation>
    </message>
    <message>
        <source>the stored pixels are damaged</source>
        <translation>保存的像素已损坏</translation>
    </message>
    <message>
        <source>the stored image cannot be read</source>
        <translation>无法读取保存的图像</translation>
    </message>
    <message>
        <source>Cannot open file &quot;%1&quot;: %2</source>
        <translation>无法打开文件“%1”：%2</translation>
    </message>
    <message>
        <source>Cannot read file &quot;%1&quot;: %2</source>
        <translation>无法读取文件“%1”：%2</translation>
    </message>
    <message>
        <source>Unable to create directory &quot;%1&quot;</source>
        <translation>无法创建文件夹“%1”</translation>
    </message>
    <message>
        <source>Cannot create file &quot;%1&quot;: %2</source>
        <translation>无法创建文件“%1”：%2</translation>
    </message>
    <message>
        <source>Cannot write file &quot;%1&quot;: %2</source>
        <translation>无法写入文件“%1”：%2</translation>
    </message>
    <message>
        <source>Cannot rename &quot;%1&quot; to &quot;%2&quot;</source>
        <translation>无法将“%1”改名为“%2”</translation>
    </message>
</context>
</TS>
