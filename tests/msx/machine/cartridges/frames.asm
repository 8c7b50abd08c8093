; The frame interrupt: the first one is taken in interrupt mode 2, whose
; vector is the FFh that the data bus holds in the acknowledge; the others
; in mode 1 through C-BIOS's handler and its H.TIMI hook, counted.
;
; Before all that, it counts polls of 37 T-states from its start to the
; first frame flag: where in the frame C-BIOS started it.
;
; RAM: C000h 'V' once counting; C100h-C101h the mode 1 interrupts counted;
; C102h 1 once the mode 2 handler ran; C104h-C105h the polls to the first
; flag; C210h-C211h "RB" and C212h the boots since RAM last held something
; else (a reset keeps RAM).
        include "video.inc"

count           equ records
mode2_ran       equ records + 2
polls           equ records + 4
signature       equ 0C210h
boots           equ 0C212h
mode2_table     equ 0C300h          ; I = C3h: the vector FFh reads C3FFh
timer_hook      equ 0FD9Fh

start:
        di
        in a, (vdp_control)
        ld hl, 0
first_flag:
        inc hl
        in a, (vdp_control)
        rla
        jr nc, first_flag
        ld (polls), hl
        ld a, (signature)
        cp 'R'
        jr nz, first_boot
        ld a, (signature + 1)
        cp 'B'
        jr nz, first_boot
        ld hl, boots
        inc (hl)
        jr counted_boot
first_boot:
        ld a, 'R'
        ld (signature), a
        ld a, 'B'
        ld (signature + 1), a
        ld a, 1
        ld (boots), a
counted_boot:
        ld hl, 0
        ld (count), hl
        xor a
        ld (mode2_ran), a
        ld hl, mode2_handler
        ld (mode2_table + 0FFh), hl
        ld a, mode2_table >> 8
        ld i, a
        im 2
        set_register 1, 0E0h    ; display and frame interrupt on
        in a, (vdp_control)
        ei
        halt
        di
        im 1
        ld a, 0C3h              ; jp count_frame
        ld (timer_hook), a
        ld hl, count_frame
        ld (timer_hook + 1), hl
        ld a, 'V'
        ld (finished), a
        ei
idle:
        halt
        jr idle

mode2_handler:
        push af
        in a, (vdp_control)
        ld a, 1
        ld (mode2_ran), a
        pop af
        reti

count_frame:
        push hl
        ld hl, (count)
        inc hl
        ld (count), hl
        pop hl
        ret

        cartridge_end
