#!/usr/bin/env python3
"""Draws the tier pictures (assets/tiers/<image key>.svg) and renders each to a 256 px PNG.

Run from this folder: python3 make_tiers.py  (needs ImageMagick's convert)."""
import subprocess

FACE = ('<circle cx="104" cy="138" r="8" fill="#3E2723"/><circle cx="152" cy="138" r="8" fill="#3E2723"/>'
        '<path d="M116 160 Q128 172 140 160" stroke="#3E2723" stroke-width="6" fill="none" stroke-linecap="round"/>'
        '<ellipse cx="88" cy="158" rx="10" ry="6" fill="#FF8A80" fill-opacity="0.7"/>'
        '<ellipse cx="168" cy="158" rx="10" ry="6" fill="#FF8A80" fill-opacity="0.7"/>')


def ball(fill, stroke, extra_back="", extra_front="", face=FACE, bg="#00000000"):
    return f'''<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 256 256">
<rect width="256" height="256" rx="40" fill="{bg}"/>
{extra_back}
<ellipse cx="128" cy="226" rx="70" ry="10" fill="#B0BEC5"/>
<circle cx="128" cy="140" r="80" fill="{fill}" stroke="{stroke}" stroke-width="6"/>
<ellipse cx="98" cy="100" rx="22" ry="14" fill="#FFFFFF" fill-opacity="0.6"/>
{face}
{extra_front}
</svg>'''


TIERS = {
    "white": ball("#FAFAFA", "#BDBDBD", bg="#E3F2FD"),
    "sprout": ball("#FFF8E1", "#C5B358", bg="#E8F5E9",
                   extra_front='<path d="M128 62 L128 34" stroke="#43A047" stroke-width="7" stroke-linecap="round"/>'
                               '<path d="M128 40 Q100 14 86 40 Q104 56 128 40 Z" fill="#66BB6A"/>'
                               '<path d="M128 36 Q156 8 172 32 Q152 52 128 36 Z" fill="#81C784"/>'),
    "honeytteok": ball("#F8BBD0", "#C2185B", bg="#FFF3E0",
                       extra_front='<path d="M70 96 Q128 60 186 96 Q176 112 160 104 Q150 124 136 106 Q120 120 108 104 Q92 116 82 104 Z" fill="#FFB300" fill-opacity="0.9"/>'),
    "octobun": ball("#A1662F", "#5D3A1A", bg="#FBE9E7",
                    extra_front='<path d="M66 118 Q128 84 190 118" stroke="#3E2723" stroke-width="14" fill="none" stroke-linecap="round"/>'
                                '<path d="M74 110 L92 124 L110 104 L128 122 L146 104 L164 124 L182 110" stroke="#FFFDE7" stroke-width="5" fill="none" stroke-linejoin="round"/>'
                                '<circle cx="112" cy="86" r="5" fill="#7CB342"/><circle cx="146" cy="90" r="4" fill="#7CB342"/>'),
    "ice": ball("#B3E5FC", "#0288D1", bg="#E1F5FE",
                extra_front='<path d="M60 120 L80 112 L70 132 Z" fill="#FFFFFF" fill-opacity="0.8"/>'
                            '<path d="M190 110 L200 128 L180 124 Z" fill="#FFFFFF" fill-opacity="0.8"/>'
                            '<circle cx="168" cy="92" r="6" fill="#FFFFFF"/>'),
    "dubai": ball("#FFD54F", "#8D6E63", bg="#F1F8E9",
                  extra_front='<path d="M56 132 Q128 176 200 132 L200 150 Q128 200 56 150 Z" fill="#6D4C41" fill-opacity="0.85"/>'
                              '<circle cx="96" cy="98" r="7" fill="#9CCC65"/><circle cx="150" cy="84" r="6" fill="#AED581"/>'
                              '<circle cx="176" cy="108" r="5" fill="#9CCC65"/>'),
    "boss": ball("#FFCA28", "#F57F17", bg="#FFF8E1",
                 face='<rect x="84" y="124" width="40" height="22" rx="8" fill="#212121"/>'
                      '<rect x="132" y="124" width="40" height="22" rx="8" fill="#212121"/>'
                      '<rect x="120" y="130" width="16" height="5" fill="#212121"/>'
                      '<path d="M112 170 Q128 176 144 166" stroke="#3E2723" stroke-width="6" fill="none" stroke-linecap="round"/>'),
    "gold": ball("#FFC107", "#FF8F00", bg="#FFFDE7",
                 extra_back='<circle cx="128" cy="140" r="104" fill="#FFE082" fill-opacity="0.6"/>',
                 extra_front='<path d="M128 30 L137 52 L160 52 L142 66 L149 88 L128 75 L107 88 L114 66 L96 52 L119 52 Z" fill="#FFF59D" stroke="#FF8F00" stroke-width="4"/>'),
    "diamond": '''<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 256 256">
<rect width="256" height="256" rx="40" fill="#E0F7FA"/>
<ellipse cx="128" cy="226" rx="70" ry="10" fill="#B0BEC5"/>
<path d="M72 64 L184 64 L220 108 L128 216 L36 108 Z" fill="#4DD0E1" stroke="#00838F" stroke-width="6" stroke-linejoin="round"/>
<path d="M36 108 L220 108 M72 64 L100 108 L128 216 L156 108 L184 64 M100 108 L128 64 L156 108" stroke="#00838F" stroke-width="4" fill="none" stroke-linejoin="round"/>
<path d="M80 72 L96 100 L60 100 Z" fill="#FFFFFF" fill-opacity="0.7"/>
</svg>''',
    "space": '''<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 256 256">
<rect width="256" height="256" rx="40" fill="#1A237E"/>
<circle cx="40" cy="44" r="4" fill="#FFFFFF"/><circle cx="210" cy="40" r="3" fill="#FFFFFF"/>
<circle cx="220" cy="200" r="4" fill="#FFF59D"/><circle cx="30" cy="190" r="3" fill="#FFFFFF"/>
<circle cx="128" cy="132" r="72" fill="#7E57C2" stroke="#B39DDB" stroke-width="6"/>
<ellipse cx="128" cy="136" rx="118" ry="26" fill="none" stroke="#FFD54F" stroke-width="10"/>
<circle cx="104" cy="124" r="7" fill="#FFFFFF"/><circle cx="150" cy="124" r="7" fill="#FFFFFF"/>
<path d="M114 150 Q128 162 142 150" stroke="#FFFFFF" stroke-width="6" fill="none" stroke-linecap="round"/>
</svg>''',
    "ultimate": ball("#FFB300", "#E65100", bg="#FCE4EC",
                     extra_back='<circle cx="128" cy="140" r="112" fill="#F48FB1" fill-opacity="0.45"/>'
                                '<circle cx="128" cy="140" r="98" fill="#FFE082" fill-opacity="0.7"/>',
                     extra_front='<path d="M84 66 L96 30 L116 56 L128 22 L140 56 L160 30 L172 66 Z" fill="#FFD600" stroke="#E65100" stroke-width="5" stroke-linejoin="round"/>'
                                 '<circle cx="128" cy="46" r="6" fill="#E91E63"/>'),
}

for key, svg in TIERS.items():
    with open(f"{key}.svg", "w", encoding="utf-8") as out:
        out.write(svg)
    subprocess.run(["convert", "-background", "none", "-density", "96", f"{key}.svg", "-resize", "256x256", f"{key}.png"],
                   check=True)
print("rendered", len(TIERS), "tier pictures")
