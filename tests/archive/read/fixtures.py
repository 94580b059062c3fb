#!/usr/bin/env python3
"""Builds small archives for the archive tests, byte by byte where no tool would make them:
names in legacy encodings, hostile paths and links, damaged data, ZipCrypto passwords that
pass the check byte."""
import io, os, struct, sys, tarfile, time, zlib, zipfile


def dos_time(t=None):
    t = time.localtime(t or 1700000000)
    return ((t.tm_hour << 11) | (t.tm_min << 5) | (t.tm_sec // 2),
            ((t.tm_year - 1980) << 9) | (t.tm_mon << 5) | t.tm_mday)


def raw_zip(path, entries):
    """entries: (raw name bytes, data bytes, dict(mode=, utf8=, method=, badcrc=))."""
    out = io.BytesIO()
    central = []
    tm, dt = dos_time()
    for name, data, opts in entries:
        method = opts.get('method', 0)
        if method == 93:
            import subprocess
            payload = subprocess.run(['zstd', '-q', '-c'], input=data, stdout=subprocess.PIPE, check=True).stdout
        else:
            payload = data if method == 0 else zlib.compress(data)[2:-4]
        crc = zlib.crc32(data) ^ (1 if opts.get('badcrc') else 0)
        flags = 0x800 if opts.get('utf8') else 0
        offset = out.tell()
        out.write(struct.pack('<IHHHHHIIIHH', 0x04034b50, 20, flags, method, tm, dt, crc,
                              len(payload), len(data), len(name), 0))
        out.write(name + payload)
        mode = opts.get('mode')
        made_by = (3 << 8 | 20) if mode is not None else 20
        ext = (mode << 16) if mode is not None else (0x10 if name.endswith(b'/') else 0)
        central.append(struct.pack('<IHHHHHHIIIHHHHHII', 0x02014b50, made_by, 20, flags, method, tm, dt,
                                   crc, len(payload), len(data), len(name), 0, 0, 0, 0, ext, offset) + name)
    start = out.tell()
    for c in central:
        out.write(c)
    size = out.tell() - start
    out.write(struct.pack('<IHHHHIIH', 0x06054b50, 0, 0, len(central), len(central), size, start, 0))
    with open(path, 'wb') as f:
        f.write(out.getvalue())


def legacy(path, encoding):
    names = {
        'cp932': ['日本語フォルダ/', '日本語フォルダ/表示するファイル.txt', '日本語フォルダ/ソース一覧表.txt'],
        'gbk': ['中文目录/', '中文目录/测试文件名称.txt', '中文目录/这是一个压缩包的内容.txt'],
        'big5': ['繁體中文資料夾/', '繁體中文資料夾/測試檔案名稱.txt', '繁體中文資料夾/這是一個壓縮檔.txt'],
        'cp866': ['Русская папка/', 'Русская папка/Привет мир.txt', 'Русская папка/Документы и файлы.txt'],
        'cp437': ['Übersicht/', 'Übersicht/Größe der Müller.txt', 'Übersicht/Änderungen für später.txt'],
    }[encoding]
    raw_zip(path, [(n.encode(encoding), b'' if n.endswith('/') else n.encode('utf-8'), {}) for n in names])
    print('\n'.join(names))


def hostile_zip(path):
    raw_zip(path, [
        (b'../escape-dotdot.txt', b'dotdot', {}),
        (b'/escape-absolute.txt', b'absolute', {}),
        (b'..\\..\\escape-backslash.txt', b'backslash', {}),
        (b'inner/../../escape-middle.txt', b'middle', {}),
        (b'outlink', OUTSIDE.encode(), {'mode': 0o120777}),
        (b'outlink/through-link.txt', b'through', {}),
        (b'setuid', b'#!/bin/sh\n', {'mode': 0o104755}),
    ])


def hostile_tar(path):
    with tarfile.open(path, 'w') as tar:
        def add(info, data=b''):
            info.size = len(data)
            tar.addfile(info, io.BytesIO(data))
        link = tarfile.TarInfo('outlink'); link.type = tarfile.SYMTYPE; link.linkname = OUTSIDE
        add(link)
        add(tarfile.TarInfo('outlink/through-link.txt'), b'through')
        hard = tarfile.TarInfo('hardlink'); hard.type = tarfile.LNKTYPE; hard.linkname = OUTSIDE + '/secret.txt'
        add(hard)
        hard2 = tarfile.TarInfo('hardlink2'); hard2.type = tarfile.LNKTYPE; hard2.linkname = '../outside/secret.txt'
        add(hard2)
        add(tarfile.TarInfo('../escape-dotdot.txt'), b'dotdot')
        add(tarfile.TarInfo('/escape-absolute.txt'), b'absolute')
        # A link to a link, then a write through the second one.
        l1 = tarfile.TarInfo('a'); l1.type = tarfile.SYMTYPE; l1.linkname = OUTSIDE
        add(l1)
        l2 = tarfile.TarInfo('b'); l2.type = tarfile.SYMTYPE; l2.linkname = 'a'
        add(l2)
        add(tarfile.TarInfo('b/via-chain.txt'), b'chain')
        ok = tarfile.TarInfo('kept.txt'); ok.mode = 0o6755
        add(ok, b'kept')


def damaged(path, kind):
    if kind == 'badcrc':
        raw_zip(path, [(b'good.txt', b'good data\n' * 10, {}), (b'bad.txt', b'bad data\n' * 10, {'badcrc': True})])
    elif kind == 'zstd':
        raw_zip(path, [(b'one.txt', b'zstd data\n' * 1000, {'method': 93}), (b'two.txt', b'more\n' * 10, {'method': 93})])
    elif kind == 'badcrc-deflate':
        raw_zip(path, [(b'good.txt', b'good data\n' * 10, {'method': 8}),
                       (b'bad.txt', b'bad data\n' * 1000, {'method': 8, 'badcrc': True})])


def zipcrypto_collision(path):
    """A stored ZipCrypto entry and a wrong password that passes its check byte."""
    keys0 = None

    def keys_for(pw):
        k = [0x12345678, 0x23456789, 0x34567890]
        for c in pw:
            update(k, c)
        return k

    def update(k, c):
        k[0] = zlib.crc32(bytes([c]), k[0] ^ 0xffffffff) ^ 0xffffffff
        k[1] = (k[1] + (k[0] & 0xff)) & 0xffffffff
        k[1] = (k[1] * 134775813 + 1) & 0xffffffff
        k[2] = zlib.crc32(bytes([(k[1] >> 24) & 0xff]), k[2] ^ 0xffffffff) ^ 0xffffffff

    def byte(k):
        t = (k[2] | 2) & 0xffff
        return ((t * (t ^ 1)) >> 8) & 0xff

    def encrypt(pw, data):
        k = keys_for(pw)
        out = bytearray()
        for c in data:
            out.append(c ^ byte(k))
            update(k, c)
        return bytes(out)

    def decrypt_header(pw, enc):
        k = keys_for(pw)
        out = bytearray()
        for c in enc[:12]:
            p = c ^ byte(k)
            out.append(p)
            update(k, p)
        return out

    data = b'the secret content\n' * 20
    crc = zlib.crc32(data)
    tm, dt = dos_time()
    header = bytes(range(11)) + bytes([crc >> 24])
    enc = encrypt(b'secret', header + data)
    wrong = None
    for i in range(100000):
        pw = b'wrong%d' % i
        if decrypt_header(pw, enc)[11] == crc >> 24:
            wrong = pw
            break
    name = b'secret.txt'
    out = io.BytesIO()
    out.write(struct.pack('<IHHHHHIIIHH', 0x04034b50, 20, 1, 0, tm, dt, crc, len(enc), len(data), len(name), 0))
    out.write(name + enc)
    start = out.tell()
    out.write(struct.pack('<IHHHHHHIIIHHHHHII', 0x02014b50, 20, 20, 1, 0, tm, dt, crc, len(enc), len(data),
                          len(name), 0, 0, 0, 0, 0, 0) + name)
    size = out.tell() - start
    out.write(struct.pack('<IHHHHIIH', 0x06054b50, 0, 0, 1, 1, size, start, 0))
    with open(path, 'wb') as f:
        f.write(out.getvalue())
    print(wrong.decode())


def pyzip(path, src, zip64):
    with zipfile.ZipFile(path, 'w', zipfile.ZIP_DEFLATED) as z:
        for root, dirs, files in os.walk(src):
            for d in sorted(dirs):
                full = os.path.join(root, d)
                if not os.path.islink(full):
                    z.write(full, os.path.relpath(full, src))
            for f in sorted(files):
                full = os.path.join(root, f)
                if os.path.islink(full):
                    continue
                info = zipfile.ZipInfo.from_file(full, os.path.relpath(full, src))
                info.compress_type = zipfile.ZIP_DEFLATED
                with open(full, 'rb') as fh, z.open(info, 'w', force_zip64=zip64) as out:
                    out.write(fh.read())


def pytar(path, src, mode):
    with tarfile.open(path, mode) as tar:
        for name in sorted(os.listdir(src)):
            tar.add(os.path.join(src, name), name)


def many(path, count):
    """A gzipped tar of many small files: slow to write out, quick to make."""
    with tarfile.open(path, 'w:gz', compresslevel=1) as tar:
        for i in range(count):
            data = b'%d\n' % i
            info = tarfile.TarInfo('d%03d/f%d.txt' % (i % 100, i))
            info.size = len(data)
            tar.addfile(info, io.BytesIO(data))


def vint(n):
    out = bytearray()
    while True:
        b = n & 0x7f
        n >>= 7
        out.append(b | (0x80 if n else 0))
        if not n:
            return bytes(out)


def rar5_block(htype, hflags, fields, data=None):
    if data is not None:
        hflags |= 0x2
    body = vint(htype) + vint(hflags) + (vint(len(data)) if data is not None else b'') + fields
    header = vint(len(body)) + body
    return struct.pack('<I', zlib.crc32(header)) + header + (data or b'')


def rar5_file(name, data, mtime=1700000000, directory=False, split=0):
    """split: 0x10 data goes on in the next volume, 0x08 it came from the previous one."""
    flags = (0x1 if directory else 0) | 0x2 | 0x4
    mode = 0o40755 if directory else 0o100644
    fields = (vint(flags) + vint(len(data) if not split else FULL_SIZE) + vint(mode) + struct.pack('<I', mtime)
              + struct.pack('<I', zlib.crc32(FULL_DATA if split else data)) + vint(0) + vint(1)
              + vint(len(name)) + name)
    return rar5_block(2, split, fields, data)


FULL_DATA = b''
FULL_SIZE = 0


def rar5(path, volumes):
    """A RAR 5 archive of stored members; no free tool writes one. volumes: 1 or 2 parts."""
    global FULL_DATA, FULL_SIZE
    sig = b'Rar!\x1a\x07\x01\x00'
    text = b'stored in a rar archive\n' * 200
    if volumes == 1:
        body = (rar5_block(1, 0, vint(0)) + rar5_file(b'folder', b'', directory=True)
                + rar5_file(b'folder/inner.txt', text) + rar5_file(b'top.txt', b'top\n') + rar5_block(5, 0, vint(0)))
        with open(path, 'wb') as f:
            f.write(sig + body)
        return
    FULL_DATA, FULL_SIZE = text, len(text)
    half = len(text) // 2
    one = (rar5_block(1, 0, vint(0x1 | 0x2) + vint(0)) + rar5_file(b'top.txt', b'top\n')
           + rar5_file(b'split.txt', text[:half], split=0x10) + rar5_block(5, 0, vint(0x1)))
    two = (rar5_block(1, 0, vint(0x1 | 0x2) + vint(1)) + rar5_file(b'split.txt', text[half:], split=0x08)
           + rar5_block(5, 0, vint(0)))
    with open(path + '.part1.rar', 'wb') as f:
        f.write(sig + one)
    with open(path + '.part2.rar', 'wb') as f:
        f.write(sig + two)


def rar5_encrypted_headers(path):
    """The start of a RAR 5 archive whose headers are encrypted: what follows the archive
    encryption header cannot be read without the password."""
    body = vint(4) + vint(0) + vint(0) + vint(1) + bytes([15]) + os.urandom(16) + os.urandom(12)
    header = vint(len(body)) + body
    with open(path, 'wb') as f:
        f.write(b'Rar!\x1a\x07\x01\x00' + struct.pack('<I', zlib.crc32(header)) + header + os.urandom(256))


def crc16(data):
    crc = 0
    for byte in data:
        crc ^= byte
        for _ in range(8):
            crc = (crc >> 1) ^ 0xA001 if crc & 1 else crc >> 1
    return crc


def lzh(path, src, gzip_magic=False):
    """An LHA archive of stored (-lh0-) members with level-0 headers; no tool here writes one.
    With gzip_magic the files' times go back to the nearest one at which the archive begins with
    gzip's two bytes: a first header of 0x1f bytes whose checksum is 0x8b."""
    members = []
    for root, dirs, files in os.walk(src):
        for f in sorted(files):
            full = os.path.join(root, f)
            if not os.path.islink(full):
                members.append((full, os.path.relpath(full, src).replace('/', '\\').encode(),
                                open(full, 'rb').read()))

    def header(name, data, when):
        tm, dt = dos_time(when)
        return (b'-lh0-' + struct.pack('<IIHHBB', len(data), len(data), tm, dt, 0x20, 0) + bytes([len(name)])
                + name + struct.pack('<H', crc16(data)))

    if gzip_magic:
        _, name, data = members[0]
        when = int(time.time()) & ~1
        for _ in range(2048):
            body = header(name, data, when)
            if len(body) == 0x1f and sum(body) & 0xff == 0x8b:
                break
            when -= 2
        else:
            sys.exit('no time gives the first header the checksum 0x8b')
        for full, _, _ in members:
            os.utime(full, (when, when))
    out = bytearray()
    for full, name, data in members:
        body = header(name, data, os.path.getmtime(full))
        out += bytes([len(body), sum(body) & 0xff]) + body + data
    out += b'\0'
    with open(path, 'wb') as f:
        f.write(out)


def gzip_quine(path):
    """A gzip file whose content is the file itself. The deflate stream is built of five-byte
    operations: stored blocks that print what follows them, and fixed-Huffman blocks that repeat
    the last n bytes; the checksum that the file holds twice is solved for as a fixed point of
    CRC-32, which is affine over GF(2)."""
    def repeat(n):
        bits = [0, 1, 0]  # not final, fixed Huffman
        def code(value, width):
            bits.extend((value >> i) & 1 for i in reversed(range(width)))
        def extra(value, width):
            bits.extend((value >> i) & 1 for i in range(width))
        half = n // 2
        starts = [(1, 0), (2, 0), (3, 0), (4, 0), (5, 1), (7, 1), (9, 2), (13, 2), (17, 3), (25, 3)]
        dcode = max(c for c, (start, _) in enumerate(starts) if n >= start)
        for length in (half, n - half):
            assert 3 <= length <= 10
            code(length - 2, 7)
            code(dcode, 5)
            extra(n - starts[dcode][0], starts[dcode][1])
        code(0, 7)
        assert len(bits) == 40, (n, len(bits))
        return bytes(sum(b << j for j, b in enumerate(bits[i:i + 8])) for i in range(0, 40, 8))

    def lit(n):
        return struct.pack('<BHH', 0, n, n ^ 0xffff)

    head = b'\x1f\x8b\x08\x08\0\0\0\0\0\x03qine\0'

    def build(crc, size):
        tail = b'\x01\x00\x00\xff\xff' + struct.pack('<II', crc, size)
        p, s, u = len(head), len(tail), 5
        ops = [lit(p + u) + head + lit(p + u), repeat(p + u), lit(u) + repeat(p + u), lit(u) + lit(u),
               lit(4 * u) + repeat(p + u) + lit(u) + lit(u) + lit(4 * u), repeat(4 * u),
               lit(4 * u) + repeat(4 * u) + lit(4 * u) + repeat(4 * u) + lit(4 * u), repeat(4 * u),
               lit(4 * u) + repeat(4 * u) + lit(0) + lit(0) + lit(s + u), repeat(4 * u), lit(0), lit(0),
               lit(s + u) + repeat(s + u) + tail, repeat(s + u)]
        return head + b''.join(ops) + tail

    size = len(build(0, 0))
    base = zlib.crc32(build(0, size))
    columns = [zlib.crc32(build(1 << i, size)) ^ base for i in range(32)]
    # Solve (M + I) c = base by elimination over GF(2).
    rows = [[sum((((columns[i] >> bit) & 1) ^ (i == bit)) << i for i in range(32)), (base >> bit) & 1]
            for bit in range(32)]
    pivots, r = [], 0
    for col in range(32):
        sel = next((i for i in range(r, 32) if (rows[i][0] >> col) & 1), None)
        if sel is None:
            continue
        rows[r], rows[sel] = rows[sel], rows[r]
        for i in range(32):
            if i != r and (rows[i][0] >> col) & 1:
                rows[i][0] ^= rows[r][0]
                rows[i][1] ^= rows[r][1]
        pivots.append(col)
        r += 1
    crc = sum(rows[i][1] << col for i, col in enumerate(pivots))
    data = build(crc, size)
    assert zlib.decompressobj(31).decompress(data) == data
    with open(path, 'wb') as f:
        f.write(data)


def iso_ce_loop(path, work):
    """An ISO 9660 image whose Rock Ridge continuation area begins with a CE record that points
    back to that same area."""
    import subprocess
    src = os.path.join(work, 'iso-src')
    os.makedirs(src, exist_ok=True)
    # A name this long does not fit in its directory record: its Rock Ridge data continues.
    with open(os.path.join(src, 'n' * 240), 'w') as f:
        f.write('long name\n')
    with open(os.path.join(src, 'a.txt'), 'w') as f:
        f.write('short name\n')
    subprocess.run(['bsdtar', '--format=iso9660', '-C', src, '-cf', path, '.'], check=True)
    data = bytearray(open(path, 'rb').read())
    both = lambda v: struct.pack('<I', v) + struct.pack('>I', v)
    record = -1
    while True:
        record = data.find(b'CE\x1c\x01', record + 1)
        block, offset = struct.unpack_from('<I', data, record + 4)[0], struct.unpack_from('<I', data, record + 12)[0]
        area = block * 2048 + offset
        if data[area:area + 2] != b'ER':  # the root's area describes the extensions; the file's is next
            break
    data[area:area + 28] = b'CE\x1c\x01' + both(block) + both(offset) + both(28)
    with open(path, 'wb') as f:
        f.write(data)


def two_end_records(path):
    """A zip whose last member is a zip stored as it is, and whose own comment is cut short by the
    end of the file: an earlier end record (the inner zip's) lies before the last one."""
    inner = io.BytesIO()
    with zipfile.ZipFile(inner, 'w') as z:
        z.writestr('inner.txt', b'inside the inner zip\n')
    outer = io.BytesIO()
    with zipfile.ZipFile(outer, 'w') as z:
        z.writestr('outer.txt', b'outer text\n')
        z.writestr('inner.zip', inner.getvalue())
        z.comment = b'a comment that the end of the file cuts short'
    with open(path, 'wb') as f:
        f.write(outer.getvalue()[:-20])


def lzh_levels(path):
    """An LHA archive of stored members whose first header is level 0 and whose second is level 2
    with a zero attribute byte, as LHA programs of the classic Mac OS and the Amiga wrote it."""
    first, second = b'first member\n' * 10, b'second member\n' * 10
    tm, dt = dos_time()
    name = b'first.txt'
    body = (b'-lh0-' + struct.pack('<IIHHBB', len(first), len(first), tm, dt, 0x20, 0) + bytes([len(name)]) + name
            + struct.pack('<H', crc16(first)))
    out = bytearray([len(body), sum(body) & 0xff]) + body + first
    name = b'second.txt'
    extended = bytes([1]) + name
    extended += struct.pack('<H', 0)  # no further extended header
    crc_header = bytes([0]) + b'\0\0' + struct.pack('<H', len(extended) + 2)
    fixed_size = 24
    size = fixed_size + 2 + len(crc_header) + len(extended)
    fixed = (struct.pack('<H', size) + b'-lh0-' + struct.pack('<IIIBBH', len(second), len(second), 1700000000, 0, 2,
                                                             crc16(second)) + b'M')
    header = bytearray(fixed + struct.pack('<H', len(crc_header) + 2 - 2 + 2) + crc_header + extended)
    # The first extended header's size counts its type, data and the size field that follows.
    header[fixed_size:fixed_size + 2] = struct.pack('<H', 1 + 2 + 2)
    header[fixed_size + 2 + 3:fixed_size + 2 + 5] = struct.pack('<H', len(extended))
    crc = crc16(bytes(header))
    header[fixed_size + 3:fixed_size + 5] = struct.pack('<H', crc)
    out += header + second + b'\0'
    with open(path, 'wb') as f:
        f.write(out)


OUTSIDE = os.environ.get('OUTSIDE', '/nonexistent')

if __name__ == '__main__':
    cmd = sys.argv[1]
    if cmd == 'legacy':
        legacy(sys.argv[2], sys.argv[3])
    elif cmd == 'hostile-zip':
        OUTSIDE = sys.argv[3]; hostile_zip(sys.argv[2])
    elif cmd == 'hostile-tar':
        OUTSIDE = sys.argv[3]; hostile_tar(sys.argv[2])
    elif cmd == 'damaged':
        damaged(sys.argv[2], sys.argv[3])
    elif cmd == 'zipcrypto-collision':
        zipcrypto_collision(sys.argv[2])
    elif cmd == 'pyzip':
        pyzip(sys.argv[2], sys.argv[3], sys.argv[4] == 'zip64')
    elif cmd == 'rar5':
        rar5(sys.argv[2], int(sys.argv[3]))
    elif cmd == 'rar5-encrypted':
        rar5_encrypted_headers(sys.argv[2])
    elif cmd == 'lzh':
        lzh(sys.argv[2], sys.argv[3], sys.argv[4:] == ['gzip-magic'])
    elif cmd == 'many':
        many(sys.argv[2], int(sys.argv[3]))
    elif cmd == 'two-end-records':
        two_end_records(sys.argv[2])
    elif cmd == 'lzh-levels':
        lzh_levels(sys.argv[2])
    elif cmd == 'quine':
        gzip_quine(sys.argv[2])
    elif cmd == 'iso-ce-loop':
        iso_ce_loop(sys.argv[2], os.path.dirname(os.path.abspath(sys.argv[2])))
    elif cmd == 'pytar':
        pytar(sys.argv[2], sys.argv[3], sys.argv[4])
    else:
        sys.exit('unknown command ' + cmd)
