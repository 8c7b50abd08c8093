; The frame interrupt taken at the end of a wait: in HALT (SPIN=0), whose
; no-op fetches take 5 T-states each with the M1 wait state, or in a loop
; of JP (SPIN=1), 11 T-states each. The mode 2 handler records the R
; register as it comes in, and waits 14 T-states more for every step of the
; low 3 bits of a count before going back, so that the flag's rise falls in
; every phase of the wait's cycles. Between two records R counts the
; wait's M1 cycles: an interrupt taken a cycle early or late shows, and so,
; by the phases that follow, does one whose acknowledge is a T-state long or
; short.
;
; RAM: C100h-C17Fh R at each of 128 interrupts. Breakpoints: `waiting` at
; the wait, `interrupted` at the handler's first instruction.
        include "video.inc"

interrupts      equ 128
mode2_table     equ 0C300h          ; I = C3h: the vector FFh reads C3FFh

start:
        di
        ld hl, interrupted
        ld (mode2_table + 0FFh), hl
        ld a, mode2_table >> 8
        ld i, a
        im 2
        ld hl, records
        ld e, interrupts
        set_register 1, 0E0h        ; display and frame interrupt on
        in a, (vdp_control)
        ei
waiting:
        if SPIN
        jp waiting
        else
        halt
        jr waiting
        endif

interrupted:
        ld a, r
        ld (hl), a
        inc hl
        in a, (vdp_control)
        ld a, e
        and 7
        ld b, a
        inc b
        djnz $
        dec e
        jr z, done
        ei
        ret
done:
        pop af
        jp finish

        cartridge_end
