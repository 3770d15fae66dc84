<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN" sourcelanguage="en">
<context>
    <name>TCoreText</name>
    <message>
        <source>Invalid BMP picture %1: %2</source>
        <translation>无效的 BMP 图片 %1：%2</translation>
    </message>
    <message>
        <source>RLE move outside the picture</source>
        <translation>RLE 移动超出图片范围</translation>
    </message>
    <message>
        <source>RLE run outside the picture</source>
        <translation>RLE 行程超出图片范围</translation>
    </message>
    <message>
        <source>palette index outside the palette</source>
        <translation>调色板索引超出调色板</translation>
    </message>
    <message>
        <source>plane count %1</source>
        <translation>位面数为 %1</translation>
    </message>
    <message>
        <source>unsupported depth of %1 bits</source>
        <translation>不支持的 %1 位色深</translation>
    </message>
    <message>
        <source>picture size %1 x %2 out of range</source>
        <translation>图片尺寸 %1 x %2 超出范围</translation>
    </message>
    <message>
        <source>compression %1 with %2 bits</source>
        <translation>压缩方式 %1 不能用于 %2 位图片</translation>
    </message>
    <message>
        <source>top-down rows with RLE compression</source>
        <translation>RLE 压缩的图片不能自上而下存放</translation>
    </message>
    <message>
        <source>absurd pixel density</source>
        <translation>像素密度不合理</translation>
    </message>
    <message>
        <source>colour masks do not describe three colour channels</source>
        <translation>颜色掩码不是三个颜色通道</translation>
    </message>
    <message>
        <source>pixel data offset outside the file</source>
        <translation>像素数据位置超出文件</translation>
    </message>
    <message>
        <source>palette of %1 colours</source>
        <translation>调色板有 %1 种颜色</translation>
    </message>
    <message>
        <source>palette of %1 colours for %2 bits</source>
        <translation>%2 位图片的调色板有 %1 种颜色</translation>
    </message>
    <message>
        <source>palette overlaps the pixel data</source>
        <translation>调色板与像素数据重叠</translation>
    </message>
    <message>
        <source>image size beyond the end of the file</source>
        <translation>图像大小超出文件末尾</translation>
    </message>
    <message>
        <source>RLE data far too short for the picture size</source>
        <translation>RLE 数据远少于图片尺寸所需</translation>
    </message>
    <message>
        <source>pixel data cut short</source>
        <translation>像素数据不完整</translation>
    </message>
    <message>
        <source>no BMP file header</source>
        <translation>没有 BMP 文件头</translation>
    </message>
    <message>
        <source>the file is shorter than its header says</source>
        <translation>文件比文件头所写的短</translation>
    </message>
    <message>
        <source>unknown info header size %1</source>
        <translation>未知的信息头大小 %1</translation>
    </message>
    <message>
        <source>the file ends inside its header</source>
        <translation>文件在文件头中间就结束了</translation>
    </message>
    <message>
        <source>The cipher needs a password</source>
        <translation>加密需要密码</translation>
    </message>
    <message>
        <source>The compacted library would grow past the 2 GB its positions can address</source>
        <translation>整理后的图片库将超过其位置所能表示的 2 GB</translation>
    </message>
    <message>
        <source>Unsupported bitmap depth: %1</source>
        <translation>不支持的位图色深：%1</translation>
    </message>
    <message>
        <source>Bitmap size not allowed: %1 x %2 x %3 bits</source>
        <translation>不允许的位图尺寸：%1 x %2 x %3 位</translation>
    </message>
    <message>
        <source>Scan line out of range: %1</source>
        <translation>扫描行超出范围：%1</translation>
    </message>
    <message>
        <source>Cannot save a bitmap that has no pixels</source>
        <translation>无法保存没有像素的位图</translation>
    </message>
    <message>
        <source>No converter from %1 to %2</source>
        <translation>没有从 %1 到 %2 的编码转换</translation>
    </message>
    <message>
        <source>%1 is not a DATA library (%2)</source>
        <translation>%1 不是 DATA 图片库（%2）</translation>
    </message>
    <message>
        <source>unknown entry version %1</source>
        <translation>未知的条目版本 %1</translation>
    </message>
    <message>
        <source>index position %1 outside the file</source>
        <translation>索引位置 %1 超出文件</translation>
    </message>
    <message>
        <source>it was opened without its image password</source>
        <translation>打开时没有输入图片密码</translation>
    </message>
    <message>
        <source>Unknown DATA entry version %1</source>
        <translation>未知的 DATA 条目版本 %1</translation>
    </message>
    <message>
        <source>A DATA library holds pictures of at most 65535 x 65535 pixels, not %1</source>
        <translation>DATA 图片库最多保存 65535 x 65535 像素的图片，不能是 %1</translation>
    </message>
    <message>
        <source>The DATA library %1 would grow past the 2 GB its positions can address</source>
        <translation>DATA 图片库 %1 将超过其位置所能表示的 2 GB</translation>
    </message>
    <message>
        <source>The DATA library %1 is not open</source>
        <translation>DATA 图片库 %1 没有打开</translation>
    </message>
    <message>
        <source>List index out of bounds (%1)</source>
        <translation>列表索引越界（%1）</translation>
    </message>
    <message>
        <source>A prepared image does not match the entry form of %1</source>
        <translation>准备好的图像与 %1 的条目格式不符</translation>
    </message>
    <message>
        <source>Stream read error: the entry at %1 of %2 lies outside the file</source>
        <translation>读取错误：%2 中位置 %1 的条目超出文件</translation>
    </message>
    <message>
        <source>empty</source>
        <translation>文件为空</translation>
    </message>
    <message>
        <source>file too large</source>
        <translation>文件太大</translation>
    </message>
    <message>
        <source>Invalid PNG file %1: %2</source>
        <translation>无效的 PNG 文件 %1：%2</translation>
    </message>
    <message>
        <source>invalid header fields</source>
        <translation>文件头字段无效</translation>
    </message>
    <message>
        <source>picture size out of range</source>
        <translation>图片尺寸超出范围</translation>
    </message>
    <message>
        <source>no PNG signature</source>
        <translation>没有 PNG 签名</translation>
    </message>
    <message>
        <source>truncated before the end chunk</source>
        <translation>在结束块之前就被截断</translation>
    </message>
    <message>
        <source>chunk length beyond the end of the file</source>
        <translation>数据块长度超出文件末尾</translation>
    </message>
    <message>
        <source>the first chunk is not a header</source>
        <translation>第一个数据块不是文件头</translation>
    </message>
    <message>
        <source>chunk checksum mismatch</source>
        <translation>数据块校验和不符</translation>
    </message>
    <message>
        <source>no image data</source>
        <translation>没有图像数据</translation>
    </message>
    <message>
        <source>Cannot encode the picture as PNG: %1</source>
        <translation>无法将图片编码为 PNG：%1</translation>
    </message>
    <message>
        <source>Stream read error</source>
        <translation>读取错误</translation>
    </message>
    <message>
        <source>Stream copy of a negative byte count</source>
        <translation>复制的字节数为负数</translation>
    </message>
    <message>
        <source>Cannot create file %1. %2</source>
        <translation>无法创建文件 %1。%2</translation>
    </message>
    <message>
        <source>Cannot open file %1. %2</source>
        <translation>无法打开文件 %1。%2</translation>
    </message>
    <message>
        <source>Stream seek error</source>
        <translation>文件定位错误</translation>
    </message>
    <message>
        <source>Stream read error in %1. %2</source>
        <translation>读取 %1 出错。%2</translation>
    </message>
    <message>
        <source>Stream write error in %1. %2</source>
        <translation>写入 %1 出错。%2</translation>
    </message>
    <message>
        <source>Cannot truncate %1. %2</source>
        <translation>无法截断 %1。%2</translation>
    </message>
    <message>
        <source>Cannot flush %1. %2</source>
        <translation>无法将 %1 写入磁盘。%2</translation>
    </message>
    <message>
        <source>(memory stream)</source>
        <translation>（内存数据）</translation>
    </message>
    <message>
        <source>Cannot replace %1. %2</source>
        <translation>无法替换 %1。%2</translation>
    </message>
    <message>
        <source>Not a WIL library: %1 announces %2 images</source>
        <translation>不是 WIL 图片库：%1 声明有 %2 张图片</translation>
    </message>
    <message>
        <source>Damaged WIL library: %1 announces %2 images but holds only %3 bytes</source>
        <translation>WIL 图片库已损坏：%1 声明有 %2 张图片，却只有 %3 字节</translation>
    </message>
    <message>
        <source>FileName not assigned..</source>
        <translation>没有指定文件名..</translation>
    </message>
    <message>
        <source>File not found:%1</source>
        <translation>找不到文件:%1</translation>
    </message>
    <message>
        <source>Invalid class typecast</source>
        <translation>无效的类型转换</translation>
    </message>
    <message>
        <source>The library %1 is not open</source>
        <translation>图片库 %1 没有打开</translation>
    </message>
    <message>
        <source>The entry header of image %1 lies past the end of %2</source>
        <translation>图片 %1 的条目头超出 %2 的末尾</translation>
    </message>
    <message>
        <source>A WZL image can be at most %1 pixels wide and high, not %2 x %3</source>
        <translation>WZL 图片的宽和高最多为 %1 像素，不能是 %2 x %3</translation>
    </message>
    <message>
        <source>The library %1 has reached the 2 GB its positions can address</source>
        <translation>图片库 %1 已达到其位置所能表示的 2 GB</translation>
    </message>
    <message>
        <source>Stream read error: the entry at %1 runs past the end of %2</source>
        <translation>读取错误：位置 %1 的条目超出 %2 的末尾</translation>
    </message>
    <message>
        <source>Cannot allocate the zlib compressor</source>
        <translation>无法分配 zlib 压缩器</translation>
    </message>
    <message>
        <source>Cannot allocate the zlib decompressor</source>
        <translation>无法分配 zlib 解压器</translation>
    </message>
    <message>
        <source>Cannot start zlib inflate</source>
        <translation>无法启动 zlib 解压</translation>
    </message>
    <message>
        <source>Truncated zlib data</source>
        <translation>zlib 数据不完整</translation>
    </message>
    <message>
        <source>Damaged zlib data: %1</source>
        <translation>zlib 数据已损坏：%1</translation>
    </message>
    <message>
        <source>Damaged zlib data</source>
        <translation>zlib 数据已损坏</translation>
    </message>
    <message>
        <source>Damaged or truncated zlib data</source>
        <translation>zlib 数据已损坏或不完整</translation>
    </message>
    <message>
        <source>zlib compression failed</source>
        <translation>zlib 压缩失败</translation>
    </message>
    <message>
        <source>Negative length given to ZCompressBuffer</source>
        <translation>ZCompressBuffer 收到负的长度</translation>
    </message>
    <message>
        <source>Negative length given to ZDecompressBuffer</source>
        <translation>ZDecompressBuffer 收到负的长度</translation>
    </message>
    <message>
        <source>No such file or folder</source>
        <translation>没有那个文件或文件夹</translation>
    </message>
    <message>
        <source>Permission denied</source>
        <translation>没有权限</translation>
    </message>
    <message>
        <source>No space left on the disk</source>
        <translation>磁盘空间不足</translation>
    </message>
    <message>
        <source>Disk quota exceeded</source>
        <translation>超出磁盘配额</translation>
    </message>
    <message>
        <source>The disk is read-only</source>
        <translation>磁盘为只读</translation>
    </message>
    <message>
        <source>The file already exists</source>
        <translation>文件已存在</translation>
    </message>
    <message>
        <source>It is a folder, not a file</source>
        <translation>这是文件夹，不是文件</translation>
    </message>
    <message>
        <source>A part of the path is not a folder</source>
        <translation>路径中有一部分不是文件夹</translation>
    </message>
    <message>
        <source>Input/output error</source>
        <translation>输入/输出错误</translation>
    </message>
    <message>
        <source>Too many open files</source>
        <translation>打开的文件过多</translation>
    </message>
    <message>
        <source>The file name is too long</source>
        <translation>文件名太长</translation>
    </message>
    <message>
        <source>The file is in use</source>
        <translation>文件正被使用</translation>
    </message>
    <message>
        <source>Cannot write %1. %2</source>
        <translation>无法写入 %1。%2</translation>
    </message>
    <message>
        <source>the library is being edited by another program (process %1)</source>
        <translation>另一个程序（进程 %1）正在编辑此图片库</translation>
    </message>
    <message>
        <source>the library is being edited by another program</source>
        <translation>另一个程序正在编辑此图片库</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1：%2</translation>
    </message>
    <message>
        <source>Cannot create the lock file %1. %2</source>
        <translation>无法创建锁文件 %1。%2</translation>
    </message>
    <message>
        <source>the lock file keeps being replaced</source>
        <translation>锁文件不断被替换</translation>
    </message>
    <message>
        <source>No random bytes from the system: %1</source>
        <translation>无法从系统取得随机数：%1</translation>
    </message>
    <message>
        <source>the lock file cannot be created</source>
        <translation>无法创建锁文件</translation>
    </message>
    <message>
        <source>the lock is held</source>
        <translation>锁已被占用</translation>
    </message>
    <message>
        <source>Cannot read the size of %1. %2</source>
        <translation>无法读取 %1 的大小。%2</translation>
    </message>
    <message>
        <source>The replacement of %1 is already finished</source>
        <translation>%1 的新版本已经写完</translation>
    </message>
    <message>
        <source>its format cannot be written</source>
        <translation>此格式不能写入</translation>
    </message>
    <message>
        <source>%1: the library is read-only: %2</source>
        <translation>%1：图片库是只读的：%2</translation>
    </message>
    <message>
        <source>its folder cannot be written: %1</source>
        <translation>其所在的文件夹不能写入：%1</translation>
    </message>
    <message>
        <source>the file cannot be written: %1</source>
        <translation>文件不能写入：%1</translation>
    </message>
    <message>
        <source>the file or its folder cannot be written</source>
        <translation>文件或其所在的文件夹不能写入</translation>
    </message>
    <message>
        <source>it is open for reading only</source>
        <translation>它以只读方式打开</translation>
    </message>
    <message>
        <source>an index of %1 positions</source>
        <translation>索引有 %1 个位置</translation>
    </message>
    <message>
        <source>the header announces %1 images, more than the file can hold; the %2 positions its index holds were read</source>
        <translation>文件头声明有 %1 张图片，超出文件所能容纳的数量；已读取索引中保存的 %2 个位置</translation>
    </message>
    <message>
        <source>the index points into the file header</source>
        <translation>索引指向文件头内部</translation>
    </message>
    <message>
        <source>the index points past the end of the file</source>
        <translation>索引指向文件末尾之后</translation>
    </message>
    <message>
        <source>the header announces %1 images but the index holds positions for only %2</source>
        <translation>文件头声明有 %1 张图片，但索引只保存了 %2 个位置</translation>
    </message>
    <message>
        <source>the index points past the end of the data file</source>
        <translation>索引指向数据文件末尾之后</translation>
    </message>
    <message>
        <source>the index holds positions for only %1 of the %2 images</source>
        <translation>索引只保存了 %2 张图片中 %1 张的位置</translation>
    </message>
    <message>
        <source>the index file is missing</source>
        <translation>缺少索引文件</translation>
    </message>
    <message>
        <source>its index is damaged, and only a repair may rewrite it</source>
        <translation>其索引已损坏，只有修复才能重写索引</translation>
    </message>
    <message>
        <source>the index points into the data file&apos;s header</source>
        <translation>索引指向数据文件的文件头内部</translation>
    </message>
    <message>
        <source>the index file is shorter than its header</source>
        <translation>索引文件比其文件头还短</translation>
    </message>
    <message>
        <source>the index file announces %1 images; the %2 positions it holds were read</source>
        <translation>索引文件声明有 %1 张图片；已读取其中保存的 %2 个位置</translation>
    </message>
    <message>
        <source>the index file holds positions for only %1 of its %2 images</source>
        <translation>索引文件只保存了其 %2 张图片中 %1 张的位置</translation>
    </message>
    <message>
        <source>the index file cannot be read: %1</source>
        <translation>无法读取索引文件：%1</translation>
    </message>
    <message>
        <source>The zlib data inflates to far more than the room for it</source>
        <translation>zlib 数据解压后远远超出所需的大小</translation>
    </message>
</context>
</TS>
