# Runs inside openMSX: lets the cartridge run for a while without throttling,
# then keeps what the machine shows and holds. Its settings come from the
# environment that openmsx_capture.sh sets.
set output $::env(DUVO_CAPTURE_OUTPUT)
set seconds $::env(DUVO_CAPTURE_SECONDS)
set save_settings_on_exit false
set throttle off

proc write_binary {path data} {
  set file [open $path w]
  fconfigure $file -translation binary
  puts -nonewline $file $data
  close $file
}

proc keep {} {
  global output
  screenshot -raw $output/picture.png
  set registers ""
  for {set i 0} {$i < 8} {incr i} { append registers [binary format c [vdpreg $i]] }
  write_binary $output/registers.bin $registers
  write_binary $output/status.bin [debug read_block {VDP status regs} 0 1]
  write_binary $output/vram.bin [debug read_block VRAM 0 0x4000]
  write_binary $output/ram.bin [debug read_block {Main RAM} 0 0x10000]
  if {$::env(DUVO_CAPTURE_SOUND) ne ""} { record stop }
  if {$::env(DUVO_CAPTURE_BREAKPOINTS) ne ""} { close $::duvo_trace }
  exit
}

# Each hit of a breakpoint from the trace's start on: the time, the
# program counter and the main register pairs.
if {$::env(DUVO_CAPTURE_BREAKPOINTS) ne ""} {
  set duvo_trace [open $output/breakpoints.txt w]
  proc duvo_hit {} {
    puts $::duvo_trace "[machine_info time] [reg pc] [reg af] [reg bc] [reg de] [reg hl]"
  }
  after time $::env(DUVO_CAPTURE_TRACE_FROM) {
    foreach address $::env(DUVO_CAPTURE_BREAKPOINTS) { debug set_bp $address {} duvo_hit }
  }
}

if {$::env(DUVO_CAPTURE_SOUND) ne ""} {
  after time $::env(DUVO_CAPTURE_SOUND) { record start -audioonly -mono $output/sound }
}
# Frames are only drawn at full speed: the last tenth of a second runs
# throttled so that the screenshot has one.
after time [expr {$seconds - 0.1}] { set throttle on }
after time $seconds keep
