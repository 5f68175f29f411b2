#!/usr/bin/env bash
# The Wine environment of a test run, kept in one directory of the build tree:
#   wine-env.sh start <dir>   create the private prefix once (32-bit, settings
#                             every test needs), start Xvfb on a free display
#                             and one persistent wineserver for the whole run
#   wine-env.sh stop <dir>    stop them again
#   wine-env.sh env <dir>     print the environment (for 'eval')
# Never touches the user's own ~/.wine.
set -euo pipefail
# The servers started here outlive this script: they must not keep any pipe
# of the caller (ctest waits until every copy of its pipes is closed).
for fd in /proc/$$/fd/*; do
    fd=${fd##*/}
    [ "$fd" -gt 2 ] 2>/dev/null && eval "exec $fd>&-" 2>/dev/null || true
done
cmd=${1:?start|stop|env}
dir=$(realpath -m "${2:?directory}")
here=$(cd "$(dirname "$0")" && pwd)
prefix="$dir/prefix"
mkdir -p "$dir"

export WINEPREFIX="$prefix" WINEARCH=win32 WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"

# Raise when the prefix settings below change, so that old prefixes are remade.
PREFIX_VERSION=3

make_prefix() {
    [ "$(cat "$prefix/.ready" 2>/dev/null)" = "$PREFIX_VERSION" ] && return 0
    rm -rf "$prefix"
    wine wineboot -i </dev/null >"$dir/wineboot.log" 2>&1
    wineserver -w
    # No window manager on Xvfb: unmanaged windows are destroyed at once.
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1
    # A crashing program exits at once: with Auto=0 (or no debugger named)
    # Wine asks "Do you wish to debug it?" in a dialog and waits for ever.
    # "false" is run as the debugger and ends at once.
    wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug' /v Debugger /t REG_SZ /d false /f >/dev/null 2>&1
    wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug' /v Auto /t REG_SZ /d 1 /f >/dev/null 2>&1
    # Pin the Windows version that the programs see.
    wine reg add 'HKCU\Software\Wine' /v Version /t REG_SZ /d winxp /f >/dev/null 2>&1
    # Metric-compatible stand-ins for the fonts the programs ask for by name.
    wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "Times New Roman" /t REG_SZ /d "Liberation Serif" /f >/dev/null 2>&1
    wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "Arial" /t REG_SZ /d "Liberation Sans" /f >/dev/null 2>&1
    wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "Courier New" /t REG_SZ /d "Liberation Mono" /f >/dev/null 2>&1
    wineserver -w
    mkdir -p "$prefix/drive_c/windows/Fonts"
    # Wine's own fonts (MS Sans Serif, Marlett for the caption buttons...) are
    # not loaded from where Debian installs them: copy them into the prefix.
    cp /usr/share/wine/fonts/* "$prefix/drive_c/windows/Fonts/"
    echo "$PREFIX_VERSION" >"$prefix/.ready"
}

stop_all() {
    if [ -d "$prefix" ]; then wineserver -k >/dev/null 2>&1 || true; fi
    if [ -f "$dir/xvfb.pid" ]; then
        kill "$(cat "$dir/xvfb.pid")" >/dev/null 2>&1 || true
        rm -f "$dir/xvfb.pid"
    fi
    rm -f "$dir/env"
}

case "$cmd" in
start)
    stop_all
    (
        flock 9
        make_prefix
    ) 9>"$dir/.lock"
    # Several build trees may test at once: take the first display whose
    # server really comes up.
    disp=""
    for n in $(seq 91 190); do
        [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
        Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp </dev/null >"$dir/xvfb.log" 2>&1 &
        pid=$!
        for _ in $(seq 50); do
            [ -e "/tmp/.X11-unix/X$n" ] && break
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.1
        done
        if kill -0 "$pid" 2>/dev/null && [ -e "/tmp/.X11-unix/X$n" ]; then
            echo "$pid" >"$dir/xvfb.pid"; disp=$n; break
        fi
        kill "$pid" 2>/dev/null || true
    done
    [ -n "$disp" ] || { echo "no X display could be started" >&2; exit 1; }
    # No program of the run may start a sound server of its own (the media
    # tests name the one their fixture started).
    printf 'autospawn = no\n' >"$dir/pulse-client.conf"
    export PULSE_CLIENTCONFIG="$dir/pulse-client.conf"
    wineserver -p </dev/null >"$dir/wineserver.log" 2>&1
    # The first program of a session starts Wine's services, which keep its
    # standard handles: start them here, away from any test's output.
    DISPLAY=":$disp" wine wineboot </dev/null >>"$dir/wineserver.log" 2>&1
    cat >"$dir/env" <<ENV
export WINEPREFIX="$prefix" WINEARCH=win32 WINEDEBUG=-all DISPLAY=":$disp"
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
export PULSE_CLIENTCONFIG="$dir/pulse-client.conf"
ENV
    echo "wine prefix $prefix, display :$disp"
    ;;
stop)
    stop_all
    ;;
env)
    cat "$dir/env"
    ;;
*)
    echo "usage: $0 start|stop|env <dir>" >&2; exit 2 ;;
esac
