; Graphic I: 256 patterns of noise, the 32 colour pairs covering every
; foreground and background colour, transparent (0) among them, each name
; three times over the screen, inside the border colour.
; Symbols: MODE1 (register 1: display, mode bits), BORDER (register 7).
        include "video.inc"

start:
        di
        graphic1_registers BORDER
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
        call names_in_thirds
        call no_sprites
        call settle
        set_register 1, MODE1
        jp finish

        cartridge_end
