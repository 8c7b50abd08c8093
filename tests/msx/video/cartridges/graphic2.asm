; Graphic II: 768 patterns and colours of noise, names 0-255 in each third
; of the screen, the table bases and masks given by registers 3 and 4.
; Symbols: COLOURS (register 3), PATTERNS (register 4), BORDER (register 7).
        include "video.inc"

start:
        di
        set_register 1, 80h
        set_register 0, 02h
        set_register 2, 06h     ; names at 1800h
        set_register 3, COLOURS
        set_register 4, PATTERNS
        set_register 5, 36h     ; sprite attributes at 1B00h
        set_register 6, 07h     ; sprite patterns at 3800h
        set_register 7, BORDER
        ; Both halves of VRAM take either table: noise over 0000h-17FFh
        ; and 2000h-37FFh.
        ld hl, 0000h
        ld bc, 1800h
        ld de, 0ACE1h
        call noise_to_vram
        ld hl, 2000h
        ld bc, 1800h
        ld de, 5EEDh
        call noise_to_vram
        call names_in_thirds
        call no_sprites
        set_register 1, 0C0h
        jp finish

        cartridge_end
