; Graphic I: 256 patterns of noise, the 32 colour pairs covering every
; foreground and background colour, transparent (0) among them, each name
; three times over the screen, inside the border colour.
; Symbols: MODE1 (register 1: display, mode bits), BORDER (register 7).
        include "video.inc"

start:
        di
        set_register 1, 80h     ; blanked while VRAM is filled
        set_register 0, 00h
        set_register 2, 06h     ; names at 1800h
        set_register 3, 80h     ; colours at 2000h
        set_register 4, 00h     ; patterns at 0000h
        set_register 5, 36h     ; sprite attributes at 1B00h
        set_register 6, 07h     ; sprite patterns at 3800h
        set_register 7, BORDER
        ld hl, 0000h
        ld bc, 0800h
        ld de, 1234h
        call noise_to_vram
        ld hl, 2000h
        call write_address
        ; Pairs i: foreground i, background 15 - i; then foreground i,
        ; background i + 5 (mod 16).
        ld b, 0
pairs_one:
        ld a, b
        add a, a
        add a, a
        add a, a
        add a, a
        ld c, a
        ld a, 15
        sub b
        or c
        out (vdp_data), a
        inc b
        ld a, b
        cp 16
        jr nz, pairs_one
        ld b, 0
pairs_two:
        ld a, b
        add a, a
        add a, a
        add a, a
        add a, a
        ld c, a
        ld a, b
        add a, 5
        and 0Fh
        or c
        out (vdp_data), a
        inc b
        ld a, b
        cp 16
        jr nz, pairs_two
        ; Names: 0 to 255, three times.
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
        ; No sprites.
        ld hl, 1B00h
        ld bc, 1
        ld a, 208
        call fill_vram
        call settle
        set_register 1, MODE1
        jp finish

        cartridge_end
