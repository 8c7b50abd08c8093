; Text: 40 columns of 6-pixel characters, noise names and patterns, in the
; two colours of register 7.
; Symbols: GRAPHIC2 (register 0's mode bit), MODE1 (register 1's mode
; bits), REGISTER3 (Graphic II's masks), COLOURS (register 7).
        include "video.inc"

start:
        di
        set_register 1, 80h
        set_register 0, GRAPHIC2
        set_register 2, 00h     ; names at 0000h
        set_register 3, REGISTER3
        set_register 4, 01h     ; patterns at 0800h
        set_register 5, 36h     ; sprite attributes at 1B00h
        set_register 6, 07h
        set_register 7, COLOURS
        ld hl, 0000h
        ld bc, 03C0h
        ld de, 7A7Ah
        call noise_to_vram
        ld hl, 0800h
        ld bc, 1000h
        ld de, 0C0DEh
        call noise_to_vram
        call no_sprites
        call settle
        set_register 1, MODE1
        jp finish

        cartridge_end
