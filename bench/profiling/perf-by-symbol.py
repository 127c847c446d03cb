# perf-by-symbol.py EXE PERF_DATA : the 25 largest shares of the samples of a
# `perf record` of EXE under Wine, the program's own code by its symbols
# (x86_64-w64-mingw32-nm), everything else by its shared object.
import subprocess, sys, bisect, collections
exe, data = sys.argv[1], sys.argv[2]
syms = []
for line in subprocess.run(['x86_64-w64-mingw32-nm', '-C', '--numeric-sort', exe], capture_output=True, text=True).stdout.splitlines():
    parts = line.strip().split(' ', 2)
    if len(parts) == 3 and parts[1] in 'tT' and parts[0] and not parts[2].startswith('.'):  # no section symbols
        syms.append((int(parts[0], 16), parts[2]))
addrs = [a for a, _ in syms]
out = subprocess.run(['perf', 'script', '-G', '-i', data, '-F', 'ip,dso'], capture_output=True, text=True).stdout
count = collections.Counter(); total = 0
for line in out.splitlines():
    f = line.split()
    if not f: continue
    total += 1
    ip = int(f[0], 16)
    dso = f[1] if len(f) > 1 else ''
    if 'JIT' in line or (0x140000000 <= ip < 0x150000000):
        i = bisect.bisect_right(addrs, ip) - 1
        count['exe ' + (syms[i][1][:90] if i >= 0 else '?')] += 1
    else:
        count[dso] += 1
for k, v in count.most_common(25):
    print(f'{100*v/total:6.2f}%  {k}')
