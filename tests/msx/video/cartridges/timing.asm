; Register changes at chosen moments of the frame, timed from the frame
; flag: the border, the pattern table and the display's blanking change at
; lines across the picture, on a Graphic I screen of noise. The breakpoints
; `found` (the poll that saw the flag) and `timed_out` (the second byte of
; each register write, HL = 80h + register, value) time them.
        include "video.inc"

timed macro number, value, wait
        ld bc, wait / 30
        call delay
        ld hl, value + 256 * (80h + number)
        call timed_write
        endm

start:
        di
        set_register 1, 80h
        ld hl, 0000h
        ld bc, 1000h
        ld de, 0D00Dh
        call noise_to_vram
        ld hl, 2000h
        ld bc, 32
        ld de, 4321h
        call noise_to_vram
        ld hl, 1800h
        call write_address
        ld c, 3
names:
        ld b, 0
names_third:
        ld a, b
        out (vdp_data), a
        inc b
        jr nz, names_third
        dec c
        jr nz, names
        ld hl, 1B00h
        ld bc, 1
        ld a, 208
        call fill_vram
        ld a, 'V'
        ld (finished), a

frame:
        in a, (vdp_control)
poll:
        in a, (vdp_control)
        rla
        jr nc, poll
found:
        timed 0, 00h, 30
        timed 1, 0C0h, 30
        timed 2, 06h, 30
        timed 3, 80h, 30
        timed 4, 00h, 30
        timed 5, 36h, 30
        timed 6, 07h, 30
        timed 7, 04h, 30
        timed 7, 06h, 3000
        timed 7, 0Bh, 13000
        timed 4, 01h, 14000
        timed 1, 80h, 15000
        timed 1, 0C0h, 2000
        timed 7, 0Dh, 13000
        timed 4, 00h, 5000
        jp frame

; BC times 30 T-states.
delay:
        dec bc
        ld a, b
        or c
        jr nz, delay
        ret

; Register H - 80h := L.
timed_write:
        ld a, l
        out (vdp_control), a
        ld a, h
timed_out:
        out (vdp_control), a
        ret

        cartridge_end
