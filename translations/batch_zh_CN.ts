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
        <source>Unable to create directory &quot;%1&quot;</source>
        <translation>无法创建文件夹“%1”</translation>
    </message>
    <message>
        <source>the sheet must be a .png file: %1</source>
        <translation>图集必须是 .png 文件: %1</translation>
    </message>
    <message>
        <source>the columns and the padding cannot be negative</source>
        <translation>每行图片数和间距不能为负数</translation>
    </message>
    <message>
        <source>the images from %1 to %2 hold more than the %3 MB of pixels a sheet may hold</source>
        <translation>编号 %1 到 %2 的图片像素超过图集允许的 %3 MB</translation>
    </message>
    <message>
        <source>not enough memory for the sheet</source>
        <translation>内存不足，无法生成图集</translation>
    </message>
    <message>
        <source>%1: too large for a sprite-sheet description</source>
        <translation>%1: 文件太大，不是图集描述文件</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>frame &quot;%1&quot; lies outside the %2 x %3 sheet</source>
        <translation>图块 &quot;%1&quot; 超出了 %2 × %3 的图集</translation>
    </message>
    <message>
        <source>cannot insert at %1: the library has images 0 to %2</source>
        <translation>无法在 %1 处插入: 图片库的编号为 0 到 %2</translation>
    </message>
    <message>
        <source>cannot overwrite %1 images from %2: the library has images 0 to %3</source>
        <translation>无法从 %2 起覆盖 %1 张图片: 图片库的编号为 0 到 %3</translation>
    </message>
    <message>
        <source>not enough memory for the frame %1</source>
        <translation>内存不足，无法读取图块 %1</translation>
    </message>
    <message>
        <source>%1: rotated frames are not supported</source>
        <translation>%1: 不支持旋转的图块</translation>
    </message>
    <message>
        <source>%1: the pivot stands for an offset beyond -32768..32767</source>
        <translation>%1: 锚点对应的偏移坐标超出 -32768..32767</translation>
    </message>
    <message>
        <source>%1: the frame does not fit its sourceSize</source>
        <translation>%1: 图块超出了它的 sourceSize</translation>
    </message>
    <message>
        <source>%1: its sourceSize holds more pixels than a sheet may</source>
        <translation>%1: sourceSize 的像素超过图集允许的大小</translation>
    </message>
    <message>
        <source>%1: no object &quot;%2&quot;</source>
        <translation>%1: 缺少对象 &quot;%2&quot;</translation>
    </message>
    <message>
        <source>%1: %2 is not a number</source>
        <translation>%1: %2 不是数字</translation>
    </message>
    <message>
        <source>%1: %2 must be a whole number from %3 to %4</source>
        <translation>%1: %2 必须是 %3 到 %4 之间的整数</translation>
    </message>
    <message>
        <source>frame &quot;%1&quot;</source>
        <translation>图块 &quot;%1&quot;</translation>
    </message>
    <message>
        <source>%1 is not an object</source>
        <translation>%1 不是对象</translation>
    </message>
    <message>
        <source>frame %1 is not an object</source>
        <translation>图块 %1 不是对象</translation>
    </message>
    <message>
        <source>the sheet would be %1 x %2 pixels, more than the %3 MB of pixels a sheet may hold</source>
        <translation>图集将有 %1 × %2 像素，超过图集允许的 %3 MB</translation>
    </message>
    <message>
        <source>not a JSON sprite-sheet description: %1</source>
        <translation>不是 JSON 图集描述文件: %1</translation>
    </message>
    <message>
        <source>the description names no sheet picture (meta.image)</source>
        <translation>描述文件没有指明图集图片 (meta.image)</translation>
    </message>
    <message>
        <source>the description holds no frames</source>
        <translation>描述文件中没有图块</translation>
    </message>
    <message>
        <source>no image could be read: nothing would remain</source>
        <translation>没有一张图片能读出：修复后将一无所剩</translation>
    </message>
    <message>
        <source>its stored image is damaged: %1</source>
        <translation>其保存的图像已损坏：%1</translation>
    </message>
    <message>
        <source>%1: converted, %2 damaged images: %3</source>
        <translation>%1：已转换，%2 张图片已损坏：%3</translation>
    </message>
</context>
</TS>
