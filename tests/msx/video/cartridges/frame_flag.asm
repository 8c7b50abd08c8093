; The frame flag's exact moment: one status read a frame, each a frame and
; one T-state after the one before, so that the reads step through the
; flag's rise one T-state at a time. A poll that sees the flag starts each
; sweep; the first read comes 47 T-states before the moment that poll saw
; it, so the 64 reads pass the rise wherever in the poll's 30 T-states it
; came. Each read's status goes to RAM; a clearing read at the start of each
; frame's wait, after the rise, leaves the flag clear for the next read.
;
; Two sweeps: with IN A,(n), which reads the port 8 T-states into the
; instruction (its M1 with the wait state, the operand), and with
; IN A,(C), which reads it 10 in (two M1s).
;
; RAM: C100h-C13Fh the IN A,(n) reads, C140h-C17Fh the IN A,(C) ones.
; Breakpoints: `read_immediate` and `read_through_c` at each sweep's reads,
; `clear_immediate` and `clear_through_c` at its clearing reads (the first
; right after the poll).
        include "video.inc"

reads           equ 64

; The sweep: SETUP then READ, which together take 2 T-states more for
; IN A,(C) than for IN A,(n); PAD makes up the frame and one T-state.
sweep macro read_label, clear_label, setup, read, pad
        local poll, frame, wait
        ld e, reads
        in a, (vdp_control)
poll:
        in a, (vdp_control)
        rla
        jr nc, poll
        ld bc, 2372
        jp wait
frame:
        ld bc, 2370
wait:
clear_label:
        in a, (vdp_control)
        call delay_loops
        pad
        setup
read_label:
        read
        ld (hl), a
        inc hl
        ld b, 7
        djnz $
        dec e
        jp nz, frame
        endm

; 74 and 64 T-states.
pad_immediate macro
        rept 3
        ld d, 0
        endm
        rept 10
        nop
        endm
        endm
pad_through_c macro
        rept 3
        ld d, 0
        endm
        rept 8
        nop
        endm
        endm

no_setup macro
        endm
setup_c macro
        ld c, vdp_control
        endm
read_with_immediate macro
        in a, (vdp_control)
        endm
read_with_c macro
        in a, (c)
        endm

start:
        di
        set_register 1, 80h
        ld hl, records
        sweep read_immediate, clear_immediate, no_setup, read_with_immediate, pad_immediate
        sweep read_through_c, clear_through_c, setup_c, read_with_c, pad_through_c
        ld a, 'V'
        ld (finished), a
stay:
        jr stay

; BC times 30 T-states, less 5.
delay_loops:
        dec bc
        ld a, b
        or c
        jr nz, delay_loops
        ret

        cartridge_end
