; Multicolor: 4x4 blocks in the colours of noise patterns, names of noise.
; Symbols: SPLIT (register 0: 02h addresses the patterns by thirds of the
; screen, as Graphic II does), REGISTER3 (its masks then), PATTERNS
; (register 4), BORDER (register 7).
        include "video.inc"

start:
        di
        set_register 1, 80h
        set_register 0, SPLIT
        set_register 2, 0Fh     ; names at 3C00h
        set_register 3, REGISTER3
        set_register 4, PATTERNS
        set_register 5, 36h     ; sprite attributes at 1B00h
        set_register 6, 07h     ; sprite patterns at 3800h
        set_register 7, BORDER
        ld hl, 0000h
        ld bc, 1800h
        ld de, 0BEEFh
        call noise_to_vram
        ld hl, 3C00h
        ld bc, 0300h
        ld de, 1D1Dh
        call noise_to_vram
        call no_sprites
        set_register 1, 0C8h
        jp finish

        cartridge_end
